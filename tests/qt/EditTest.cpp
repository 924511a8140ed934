// Edits as a desktop user works them, with keys and clicks through the window system: select all,
// copy, cut and paste by key and by the context menu, pasting into a masked edit keeping what the
// mask accepts, a click placing the caret for the keys typed right after it, and the caret after
// a character outside the Basic Multilingual Plane.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "tests/qt/SuiteFixture.h"
#include "vcl/Application.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/MaskEdit.h"
#include "vcl/qt/Backend.h"

namespace qt_test {
namespace {

// An MDI child with a plain edit and a masked one (a CPF).
class EditForm : public TestChildForm {
public:
    EditForm() : TestChildForm("frmEdicao", "Edição", 360, 120) {
        name = new vcl::Edit(this);
        name->SetName("edtNome");
        name->SetParent(this);
        name->SetBounds(8, 8, 300, 21);
        cpf = new vcl::MaskEdit(this);
        cpf->SetName("medCpf");
        cpf->SetParent(this);
        cpf->SetBounds(8, 40, 120, 21);
        cpf->SetEditMask("999.999.999-99;0;_");
    }
    vcl::Edit* name;
    vcl::MaskEdit* cpf;
};

class Edits : public SuiteTest {
protected:
    void SetUp() override {
        form_ = new EditForm;
        vcl::qt::UserAction([this] { form_->Show(); });
        ASSERT_TRUE(WaitFor([] { return FocusName() == "edtNome"; })) << FocusName().toStdString();
    }
    void TearDown() override {
        vcl::qt::UserAction([this] { form_->Close(); });
        delete form_;
        SuiteTest::TearDown();
    }
    static void Type(const QString& text) {
        for (const QChar ch : text) PressKey(Qt::Key_unknown, Qt::NoModifier, ch);
    }
    static void TypeText(const QString& text) { PressKey(Qt::Key_unknown, Qt::NoModifier, text); }
    static QLineEdit* Line(const char* name) { return Find<QLineEdit>(name); }
    // Opens the edit's context menu with a right click and triggers the entry with that caption.
    static void ContextMenu(const char* edit, const QString& entry) {
        QTimer::singleShot(50, [entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions())
                if (action->text().remove('&') == entry) action->trigger();
            menu->close();
        });
        Click(Line(edit), QPoint(10, 5), Qt::RightButton);
    }
    EditForm* form_ = nullptr;
};

TEST_F(Edits, SelectAllCopyCutAndPasteByKey) {
    Type("Ana Lima");
    PressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Line("edtNome")->selectedText(), "Ana Lima");
    EXPECT_EQ(form_->name->SelLength(), 8);
    PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ana Lima");
    PressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form_->name->Text(), "");
    PressKey(Qt::Key_V, Qt::ControlModifier);
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form_->name->Text(), "Ana LimaAna Lima");
    EXPECT_EQ(Line("edtNome")->text(), "Ana LimaAna Lima");
}

TEST_F(Edits, PastingIntoAMaskedEditKeepsWhatTheMaskAccepts) {
    PressKey(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "medCpf");
    QGuiApplication::clipboard()->setText("CPF: 123.456.789-09\nsegunda linha 555");
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form_->cpf->Text(), "12345678909");
    EXPECT_EQ(Line("medCpf")->text(), "123.456.789-09");
    // Cutting keeps the mask's literals in place.
    PressKey(Qt::Key_A, Qt::ControlModifier);
    PressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "123.456.789-09");
    EXPECT_EQ(Line("medCpf")->text(), "___.___.___-__");
    QGuiApplication::clipboard()->setText("98765432100");
    PressKey(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Line("medCpf")->text(), "987.654.321-00");
}

TEST_F(Edits, TheContextMenuCutsCopiesPastesAndSelectsAll) {
    Type("Beta");
    ContextMenu("edtNome", "Selecionar tudo");
    EXPECT_EQ(form_->name->SelLength(), 4);
    ContextMenu("edtNome", "Copiar");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Beta");
    ContextMenu("edtNome", "Recortar");
    EXPECT_EQ(form_->name->Text(), "");
    ContextMenu("edtNome", "Colar");
    EXPECT_EQ(form_->name->Text(), "Beta");
}

// The click and the keys after it come in one go, as from a quick user: the keys go where the
// click put the caret.
TEST_F(Edits, AClickPutsTheCaretWhereTheKeysTypedAfterItGo) {
    PressKey(Qt::Key_Tab);
    QGuiApplication::clipboard()->setText("99999999999");
    PressKey(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Line("medCpf")->text(), "999.999.999-99");
    QLineEdit* line = Line("medCpf");
    QWidget* top = line->window();
    const QPointF at = line->mapTo(top, QPointF(2, line->height() / 2.0));
    const QPointF global = top->mapToGlobal(at);
    using Queued = QWindowSystemInterface::AsynchronousDelivery;
    QWindow* window = top->windowHandle();
    QWindowSystemInterface::handleMouseEvent<Queued>(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    for (const char* digit : {"1", "2"}) {
        QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, digit);
        QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, digit);
    }
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
    EXPECT_EQ(line->text(), "129.999.999-99");
    EXPECT_EQ(form_->cpf->SelStart(), 2);
}

TEST_F(Edits, TheCaretAfterAnEmojiCountsItAsOneCharacter) {
    TypeText("Sé 😀");
    Type("x");
    EXPECT_EQ(form_->name->Text(), "Sé 😀x");
    EXPECT_EQ(Line("edtNome")->cursorPosition(), 6) << "Qt counts the emoji as two units";
    PressKey(Qt::Key_Left);
    PressKey(Qt::Key_Left);
    EXPECT_EQ(form_->name->SelStart(), 3);
    EXPECT_EQ(Line("edtNome")->cursorPosition(), 3);
    Type("y");
    EXPECT_EQ(form_->name->Text(), "Sé y😀x");
    // A click after the emoji gives the model the character position.
    QLineEdit* line = Line("edtNome");
    Click(line, QPoint(line->width() - 4, line->height() / 2));
    EXPECT_EQ(line->cursorPosition(), 7);
    EXPECT_EQ(form_->name->SelStart(), 6);
    Type("z");
    EXPECT_EQ(form_->name->Text(), "Sé y😀xz");
}

}  // namespace
}  // namespace qt_test
