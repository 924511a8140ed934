// Plain controls, menus and forms: radio groups, effective enabled state, hints, access keys,
// change notification, ownership, closing and modal runs.
#include <gtest/gtest.h>

#include <functional>

#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/Headless.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/StdCtrls.h"

namespace {

// A form with a group of two radio buttons, "all" checked.
struct RadioGroup {
    // Must stay first: members are built in order, and the others take the form as their owner.
    // The form also frees them, so nothing is deleted here.
    vcl::Form form;
    vcl::GroupBox* group = new vcl::GroupBox(&form);
    vcl::RadioButton* all = new vcl::RadioButton(&form);
    vcl::RadioButton* list = new vcl::RadioButton(&form);
    RadioGroup() {
        group->SetParent(&form);
        all->SetParent(group);
        list->SetParent(group);
        // Runs before a test has set any OnClick, so this first check is not counted as a click.
        all->SetChecked(true);
    }
};

TEST(RadioButtonTest, CheckingOneUnchecksItsSiblingsAndClicksOnlyWhenItBecomesChecked) {
    RadioGroup radios;
    auto& [form, group, all, list] = radios;
    std::vector<std::string> clicks;
    all->OnClick = [&](vcl::Control&) { clicks.push_back("all"); };
    list->OnClick = [&](vcl::Control&) { clicks.push_back("list"); };
    form.Show();

    vcl::Application().ClickControl(*list);
    // The button is already checked, so this second click calls no handler.
    vcl::Application().ClickControl(*list);
    EXPECT_TRUE(list->Checked());
    EXPECT_FALSE(all->Checked());
    // The tab stop follows the check, so Tab enters the group at the chosen button.
    EXPECT_TRUE(list->TabStop());
    EXPECT_FALSE(all->TabStop());
    // Checking from code calls OnClick just as the mouse does, which is why "all" ends the list of
    // clicks.
    all->SetChecked(true);
    EXPECT_FALSE(list->Checked());
    EXPECT_EQ(clicks, (std::vector<std::string>{"list", "all"}));
}

// Without a mouse: a focused push button is pressed by Space and by Enter; in a radio group the
// arrow keys move to the neighbour and check it, and Space checks the focused one.
TEST(ButtonKeysTest, SpaceAndEnterPressAButtonArrowsAndSpaceChooseARadioButton) {
    vcl::HeadlessSet headless;
    RadioGroup radios;
    auto& [form, group, all, list] = radios;
    auto* button = new vcl::Button(&form);
    button->SetParent(&form);
    int presses = 0;
    button->OnClick = [&](vcl::Control&) { ++presses; };
    form.Show();

    vcl::Application().UserFocus(*button);
    vcl::Application().PressKey(vcl::VK_SPACE);
    vcl::Application().PressKey(vcl::VK_RETURN);
    // Any other key leaves the button alone, so the count stays at the two from Space and Enter.
    vcl::Application().PressKey('A');
    EXPECT_EQ(presses, 2);

    vcl::Application().UserFocus(*all);
    vcl::Application().PressKey(vcl::VK_LEFT);  // nothing before the first
    EXPECT_TRUE(all->Focused());
    vcl::Application().PressKey(vcl::VK_DOWN);
    EXPECT_TRUE(list->Focused());
    EXPECT_TRUE(list->Checked());
    EXPECT_FALSE(all->Checked());
    vcl::Application().PressKey(vcl::VK_UP);
    EXPECT_TRUE(all->Checked());

    // Unchecking by code leaves the group with no choice at all. Without this, all would still be
    // checked from the arrow key and Space would prove nothing.
    list->SetChecked(false);
    all->SetChecked(false);
    vcl::Application().UserFocus(*all);
    vcl::Application().PressKey(vcl::VK_SPACE);
    EXPECT_TRUE(all->Checked());
}

TEST(ControlTest, EnabledAndHintsFollowTheContainers) {
    vcl::Form form;
    auto* panel = new vcl::Panel(&form);
    panel->SetParent(&form);
    auto* edit = new vcl::Edit(&form);
    edit->SetParent(panel);
    panel->SetEnabled(false);
    // Enabled is the control's own flag and stays true; EffectiveEnabled also takes the containers
    // into account.
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(edit->EffectiveEnabled());

    panel->SetShowHint(true);
    EXPECT_TRUE(edit->ShowHint());
    // Setting the value directly cuts the link to the parent, so ParentShowHint turns false and
    // the panel's next call no longer reaches the edit.
    edit->SetShowHint(false);  // its own setting from now on
    panel->SetShowHint(true);
    EXPECT_FALSE(edit->ShowHint());
    EXPECT_FALSE(edit->ParentShowHint());
}

TEST(ControlTest, ObserversHearOfEveryChangeUntilRemoved) {
    vcl::Form form;
    auto* edit = new vcl::Edit(&form);
    edit->SetParent(&form);
    std::vector<vcl::Change> changes;
    const int id = edit->AddObserver([&](vcl::Component&, vcl::Change c) { changes.push_back(c); });
    edit->SetEnabled(false);
    // Setting the same value again is not a change and notifies nobody.
    edit->SetEnabled(false);
    edit->SetCaption("x");
    edit->SetBounds(1, 2, 3, 4);
    edit->SetVisible(false);
    edit->RemoveObserver(id);
    edit->SetVisible(true);
    // The four calls that change something give five notices, because State is reported as well,
    // between Text and Bounds. Showing the edit again adds none, as the observer is gone by then.
    const std::vector<vcl::Change> expected{vcl::Change::Enabled, vcl::Change::Text, vcl::Change::State,
                                            vcl::Change::Bounds, vcl::Change::Visible};
    EXPECT_EQ(changes, expected);
}

TEST(ComponentTest, AnOwnerDestroysWhatItOwnsAndFindsItByName) {
    int destroyed = 0;
    // Counts destructions through a reference to the test's variable, which outlives the owner.
    struct Counted : vcl::Component {
        Counted(vcl::Component* owner, int& count) : Component(owner), count(count) {}
        ~Counted() override { ++count; }
        int& count;
    };
    {
        vcl::Component owner;
        auto* a = new Counted(&owner, destroyed);
        a->SetName("cdsClienteCliente");
        auto* b = new Counted(&owner, destroyed);
        // Component names are found without regard to case.
        EXPECT_EQ(owner.FindComponent("CDSCLIENTECLIENTE"), a);
        delete b;  // leaves its owner by itself
        EXPECT_EQ(owner.ComponentCount(), 1);
    }
    // One came from the explicit delete and one from the owner at the end of the block. A deleted
    // component that stayed on the owner's list would be destroyed twice.
    EXPECT_EQ(destroyed, 2);
}

// A single & marks the next character as the access key and a doubled one stands for a plain &.
// "Salvar && &Sair" thus has the key s and reads "Salvar & Sair". The key comes back in lower
// case, or as 0 when there is no mark.
TEST(MenuTest, AccessKeysAndCaptionsWithoutMarks) {
    struct Case {
        const char* caption;
        char32_t key;
        const char* plain;
    };
    const Case cases[] = {
        {"Cli&ente/Data", U'e', "Cliente/Data"},
        {"&Data/Cliente", U'd', "Data/Cliente"},
        {"Salvar && &Sair", U's', "Salvar & Sair"},
        {"Sem atalho", 0, "Sem atalho"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        vcl::MenuItem item;
        item.SetCaption(c.caption);
        EXPECT_EQ(item.AccessKey(), c.key);
        EXPECT_EQ(vcl::StripHotkey(c.caption), c.plain);
    }
}

TEST(FormTest, CloseCarriesOutTheActionOnClose) {
    // Created with new and owned by the application, because closing with caFree destroys the
    // form; a local variable would be destroyed a second time.
    auto* form = new vcl::Form(&vcl::Application());
    form->Show();
    form->SetFormStyle(vcl::fsMDIChild);
    form->Close();  // an MDI child minimizes by default
    EXPECT_EQ(form->WindowState(), vcl::wsMinimized);
    EXPECT_TRUE(form->Visible());

    bool destroyed = false;
    struct Watch : vcl::Component {
        Watch(vcl::Component* owner, bool& flag) : Component(owner), flag(flag) {}
        ~Watch() override { flag = true; }
        bool& flag;
    };
    // Owned by the form, so its destructor tells when the form is gone without touching the form
    // itself.
    new Watch(form, destroyed);
    form->OnClose = [](vcl::Form&, vcl::CloseAction& action) { action = vcl::caFree; };
    // Run stands for one user action. The form may still be in use by the handler that closed it,
    // so it is destroyed only once Run has finished.
    vcl::Application().Run([&] {
        form->Close();
        EXPECT_FALSE(destroyed);  // not while the user action that closed it runs
    });
    EXPECT_TRUE(destroyed);
}

TEST(FormTest, AModalRunReturnsTheResultItsScriptSetAndTheFormBelowIsActiveAgain) {
    auto headless = vcl::InstallHeadless();
    vcl::Form screen;
    screen.Show();
    vcl::Form dialog;
    auto* ok = new vcl::Button(&dialog);
    ok->SetParent(&dialog);
    ok->OnClick = [&](vcl::Control&) { dialog.SetModalResult(vcl::mrOk); };
    // Plays the user while ShowModal waits: it gets the form already shown and clicks the button,
    // whose handler sets the result that ends the run.
    vcl::Application().SetModalLoop([&](vcl::Form& shown) {
        EXPECT_TRUE(shown.Modal());
        vcl::Application().ClickControl(*ok);
    });
    EXPECT_EQ(dialog.ShowModal(), vcl::mrOk);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(vcl::Application().ActiveForm(), &screen);
    // Without a loop nobody can set a result, so ShowModal comes back with mrCancel instead of
    // hanging.
    vcl::Application().SetModalLoop(nullptr);
    EXPECT_EQ(dialog.ShowModal(), vcl::mrCancel);  // nobody answered
}


// A program's misuse of the controls is refused with a text the user can read.
TEST(MisuseTest, EachIsRefusedInPortuguese) {
    vcl::Form form;
    auto* outer = new vcl::Panel(&form);
    outer->SetParent(&form);
    auto* inner = new vcl::Panel(&form);
    inner->SetParent(outer);
    vcl::PopupMenu menu(&form);
    auto* item = new vcl::MenuItem(&form);
    // This first insertion is the valid one; it makes the Add in the cases below a repeat.
    menu.Items().Add(item);
    // The last case needs a form that is already visible.
    form.Show();

    const struct {
        const char* name;
        std::function<void()> misuse;
        const char* message;
    } cases[] = {
        {"a control inside itself", [&] { outer->SetParent(inner); },
         "Um controle não pode ser colocado dentro de si mesmo."},
        {"a menu item added twice", [&] { menu.Items().Add(item); }, "O item de menu já foi inserido."},
        {"a shown form made modal", [&] { form.ShowModal(); },
         "Não é possível tornar modal uma janela já visível."},
    };
    // A case fails when nothing is thrown or when the text differs. Only vcl::Exception is caught,
    // so any other type ends the test as a failure, and the case's name in the output tells which
    // misuse it was.
    for (const auto& c : cases) {
        try {
            c.misuse();
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const vcl::Exception& e) {
            EXPECT_STREQ(c.message, e.what()) << c.name;
        }
    }
}

}  // namespace
