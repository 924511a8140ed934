// While a server call runs the desktop stays alive: the busy animation turns, the main window
// repaints, and what the user types or clicks meanwhile waits until the action is over. The call
// is made slow by a relay that holds the server's reply until the test has seen enough.
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <qpa/qwindowsysteminterface.h>
#include <thread>

#include "services/Session.h"
#include "services/net/CallWaiter.h"
#include "tests/qt/SuiteFixture.h"
#include "vcl/Application.h"
#include "vcl/Exceptions.h"
#include "vcl/qt/QtDialogs.h"

namespace qt_test {
namespace {

// A relay on loopback in front of the test's flx-appserver. The reply to the method it is told
// to hold waits until the test releases it; after half a minute it goes anyway, so that a window
// that cannot run during the call fails the test instead of hanging it.
class HoldingRelay {
public:
    explicit HoldingRelay(int serverPort) : serverPort_(serverPort) {
        server_.Options(R"(/rpc/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client client("127.0.0.1", serverPort_);
            Answer(res, client.Options(req.path.c_str(), Credentials(req)));
        });
        server_.Post(R"(/rpc/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            httplib::Client client("127.0.0.1", serverPort_);
            const auto reply = client.Post(req.path.c_str(), Credentials(req), req.body, "application/json");
            HoldIfAsked(nlohmann::json::parse(req.body, nullptr, false).value("method", ""));
            Answer(res, reply);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~HoldingRelay() {
        Release();
        server_.stop();
        thread_.join();
    }

    int Port() const { return port_; }
    // The next reply to `method` is held.
    void Hold(const std::string& method) {
        const std::lock_guard lock(mutex_);
        method_ = method;
        released_ = false;
    }
    bool Holding() const { return holding_; }
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    static httplib::Headers Credentials(const httplib::Request& req) {
        httplib::Headers headers;
        if (req.has_header("Authorization"))
            headers.emplace("Authorization", req.get_header_value("Authorization"));
        return headers;
    }
    static void Answer(httplib::Response& res, const httplib::Result& reply) {
        res.status = reply ? reply->status : 502;
        if (reply) res.set_content(reply->body, reply->get_header_value("Content-Type").c_str());
    }
    void HoldIfAsked(const std::string& method) {
        std::unique_lock lock(mutex_);
        if (method.empty() || method != method_) return;
        method_.clear();
        holding_ = true;
        changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
        holding_ = false;
    }

    int serverPort_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string method_;
    bool released_ = false;
    std::atomic<bool> holding_ = false;
};

vcl::qt::BusyBox* Busy() { return SuiteTest::Find<vcl::qt::BusyBox>("flxBusy"); }

// Counts what reaches the widgets while a reply is held and, once there, makes the user type a
// key and click as a window system would (queued, not sent straight to a widget). It releases the
// reply when the busy box has turned and painted and the main window has painted meanwhile.
class Probe : public QObject {
public:
    explicit Probe(HoldingRelay& relay) : relay_(relay) {
        qApp->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(5);
    }
    ~Probe() override { qApp->removeEventFilter(this); }

    int framesWhileHeld = 0;
    int busyPaintsWhileHeld = 0;
    int windowPaintsWhileHeld = 0;
    int inputWhileBusy = 0;  // keys and clicks delivered to a widget while the box shows
    QString focusWhenDone;   // where the focus was when the box went away
    QString keyAfterTo;      // who got the key after that
    bool clickedAfter = false;
    bool typed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        if (!box_) box_ = Busy();
        const bool busy = box_ && box_->isVisible();
        switch (event->type()) {
            case QEvent::Paint:
                if (!relay_.Holding()) break;
                if (widget == box_)
                    ++busyPaintsWhileHeld;
                else if (widget->window() == SuiteTest::Suite().Window())
                    ++windowPaintsWhileHeld;
                break;
            case QEvent::Hide:
                if (widget == box_) focusWhenDone = SuiteTest::FocusName();
                break;
            case QEvent::KeyPress:
                if (busy)
                    ++inputWhileBusy;
                else if (typed && keyAfterTo.isEmpty())
                    keyAfterTo = widget->objectName();
                break;
            // A click soon after an earlier test's click at the same place comes as a double click.
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (busy)
                    ++inputWhileBusy;
                else if (typed)
                    clickedAfter = true;
                break;
            default: break;
        }
        return false;
    }

private:
    void Tick() {
        if (!relay_.Holding() || !box_) return;
        if (!typed) {
            start_ = box_->Frames();
            Type();
            SuiteTest::Suite().Window()->update();
        }
        framesWhileHeld = box_->Frames() - start_;
        if (framesWhileHeld >= 2 && busyPaintsWhileHeld > 0 && windowPaintsWhileHeld > 0) relay_.Release();
    }
    // A Down key and a click on the screen's name label, queued as the window system queues them.
    void Type() {
        typed = true;
        QWindow* window = SuiteTest::Suite().Window()->windowHandle();
        using Queued = QWindowSystemInterface::AsynchronousDelivery;
        QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        auto* label = SuiteTest::Find<QLabel>("dbtNome");
        const QPointF at = label->mapTo(SuiteTest::Suite().Window(), label->rect().center());
        const QPointF global = SuiteTest::Suite().Window()->mapToGlobal(at);
        QWindowSystemInterface::handleMouseEvent<Queued>(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<Queued>(window, at, global, Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
    }

    HoldingRelay& relay_;
    QPointer<vcl::qt::BusyBox> box_;
    QTimer timer_;
    int start_ = 0;
};

// The suite talks to the server through the relay while a test runs.
class ServerCallWait : public SuiteTest {
protected:
    void SetUp() override {
        serverPort_ = services::Session().WebPort;
        relay_ = std::make_unique<HoldingRelay>(serverPort_);
        services::Session().WebPort = relay_->Port();
        // A window shown by an earlier test (the help) may have kept the activation.
        Suite().Window()->activateWindow();
        ASSERT_TRUE(WaitFor([] { return Suite().Window()->isActiveWindow(); }));
    }
    void TearDown() override {
        SuiteTest::TearDown();
        services::Session().WebPort = serverPort_;
        relay_.reset();
    }

    // Runs `action` with the reply to `method` held, and checks what happened meanwhile.
    void ExpectTheWindowAliveDuring(const std::string& method, const std::function<void()>& action) {
        Probe probe(*relay_);
        relay_->Hold(method);
        action();
        EXPECT_GT(probe.framesWhileHeld, 0) << "the busy animation did not turn during " << method;
        EXPECT_GT(probe.busyPaintsWhileHeld, 0) << "the busy box was not painted during " << method;
        EXPECT_GT(probe.windowPaintsWhileHeld, 0) << "the main window was not painted during " << method;
        EXPECT_TRUE(probe.typed);
        EXPECT_EQ(probe.inputWhileBusy, 0) << "input reached a widget during " << method;
        // Not lost: the key and the click arrive once the action is over, the key at the control
        // that has the focus then, as a key typed afterwards would.
        EXPECT_TRUE(WaitFor([&] { return !probe.keyAfterTo.isEmpty() && probe.clickedAfter; }))
            << "key to \"" << probe.keyAfterTo.toStdString() << "\", clicked " << probe.clickedAfter;
        EXPECT_EQ(probe.keyAfterTo.toStdString(), probe.focusWhenDone.toStdString());
    }

    int serverPort_ = 0;
    std::unique_ptr<HoldingRelay> relay_;
};

TEST_F(ServerCallWait, TheFilterLoadAnimatesAndRepaintsAndTheKeysTypedMeanwhileComeAfter) {
    ASSERT_NE(OpenForecast(), nullptr);
    host::TypeKeys("01\t");
    ASSERT_TRUE(WaitFor([] { return FocusName() == "depMes"; }));
    ExpectTheWindowAliveDuring("GetClienteCliente", [] { host::TypeKeys(Data().MonthKeys() + "\t"); });
    EXPECT_FALSE(Busy()->isVisible());
}

// The tab change holds the painting lock around its load: the busy box still turns above it.
TEST_F(ServerCallWait, TheTabChangeAnimatesUnderThePaintingLock) {
    ASSERT_NE(OpenForecast(), nullptr);
    ChooseCompanyAndMonth("01");
    auto* tabs = Find<QTabBar>("pgcPadraoTabs");
    ASSERT_NE(tabs, nullptr);
    ExpectTheWindowAliveDuring("GetDataData",
                               [tabs] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); });
    EXPECT_EQ(tabs->currentIndex(), 1);
}

// What the window system changes during a call (here the main window resized under a maximized
// screen) starts no user action: the screen's model keeps the size it had while the call runs.
TEST_F(ServerCallWait, AResizeDuringTheCallStartsNoUserAction) {
    QMdiSubWindow* screen = OpenForecast();
    ASSERT_NE(screen, nullptr);
    host::TypeKeys("01\t");
    ASSERT_TRUE(WaitFor([] { return FocusName() == "depMes"; }));
    screen->showMaximized();
    ASSERT_TRUE(WaitFor([screen] { return screen->isMaximized(); }));
    vcl::Form* form = vcl::Application().ActiveForm();
    ASSERT_NE(form, nullptr);
    QWidget* client = screen->widget();
    struct Widths {
        int model = 0, client = 0;
    };
    std::optional<Widths> before;
    Widths whileHeld;
    // Once the reply is held: the window grows; the reply goes when the screen has grown with it.
    QTimer resizer;
    QObject::connect(&resizer, &QTimer::timeout, [&] {
        if (!relay_->Holding()) return;
        if (!before) {
            before = Widths{form->Width(), client->width()};
            Suite().Window()->resize(Suite().Window()->size() + QSize(120, 0));
            return;
        }
        whileHeld = {form->Width(), client->width()};
        if (whileHeld.client != before->client) relay_->Release();
    });
    resizer.start(5);
    relay_->Hold("GetClienteCliente");
    host::TypeKeys(Data().MonthKeys() + "\t");
    resizer.stop();
    Suite().Window()->resize(Suite().Window()->size() - QSize(120, 0));
    ASSERT_TRUE(before) << "the reply was not held while the window could run";
    EXPECT_NE(whileHeld.client, before->client) << "the maximized screen did not follow the window";
    EXPECT_EQ(whileHeld.model, before->model);
}

// The suite's wait runs a server exchange on another thread and hands back what it threw, as it
// was thrown.
TEST_F(ServerCallWait, RunsTheExchangeBesideTheWindowAndPassesItsErrorsOnUnchanged) {
    std::thread::id ran;
    services::WaitForCall([&] { ran = std::this_thread::get_id(); });
    EXPECT_NE(ran, std::this_thread::get_id());
    EXPECT_NE(ran, std::thread::id());

    try {
        services::WaitForCall([] { throw vcl::EDatabaseError("sem conexão"); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const vcl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "sem conexão");
    }
    EXPECT_THROW(services::WaitForCall([] { vcl::Abort(); }), vcl::EAbort);
}

}  // namespace
}  // namespace qt_test
