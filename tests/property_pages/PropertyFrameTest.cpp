// The property frame on the screen, driven by real input: a volume typed into the
// audio renderer's page reaches the renderer when OK is pressed, not before.
#include "PagesGraph.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/PropertyPageBase.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/vcl/PropertyFrame.h"

#include "tests/support/ScreenTestSupport.h"
#include "tests/support/Xdotool.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Gives xdotool arguments for a left click at the widget's centre in screen coordinates. They are
// returned, not run, so a caller can append keys to the same call.
std::vector<std::string> ClickAt(QWidget* widget) {
    QPoint centre = widget->mapToGlobal(widget->rect().center());
    return {"mousemove", std::to_string(centre.x()), std::to_string(centre.y()), "click", "1"};
}

TEST(PropertyFrame, VolumeTypedIntoTheAudioPageReachesTheRendererOnOk) {
    PagesGraph g;
    ASSERT_EQ(g.rendered, S_OK);
    ComPtr<IBaseFilter> renderer = g.Find(CLSID_AudioRenderer);
    ComPtr<IBasicAudio> audio;
    ASSERT_EQ(QueryInterfaceAs(renderer.Get(), audio.Put()), S_OK);

    // The timer's lambda writes these by reference while ShowPropertyPages blocks below, so they
    // outlive it. Their starting values make the later checks fail if the lambda gives up early.
    QString tabTitle;
    bool applyEnabled = false;
    LONG volumeBeforeOk = 1;
    bool clickedOk = false;
    // Runs inside the frame's modal loop; closes the frame itself when a step fails.
    QTimer::singleShot(0, [&] {
        QDialog* frame = nullptr;
        WaitUntil([&] {
            frame = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return frame && frame->isVisible();
        });
        // Without a frame there is nothing to close; once one exists, every early exit has to
        // reject it, or the modal loop would never return.
        if (!frame) return;
        auto* spin = frame->findChild<QSpinBox*>(QStringLiteral("Volume"));
        auto* buttons = frame->findChild<QDialogButtonBox*>();
        if (!spin || !buttons) return frame->reject();
        tabTitle = frame->findChild<QTabWidget*>()->tabText(0);
        Settle(300);
        std::vector<std::string> typing = ClickAt(spin);
        // Ctrl+A selects the old number, so the minus sign replaces it and the box ends up reading
        // -2500 instead of digits added to the former text.
        typing.insert(typing.end(), {"key", "ctrl+a", "minus", "2", "5", "0", "0"});
        if (!Xdotool(typing)) return frame->reject();
        QPushButton* apply = buttons->button(QDialogButtonBox::Apply);
        // The typed text takes effect as events are processed, so both the value and the button
        // are awaited. The outcome is not checked here; the line below records the button's state
        // either way.
        WaitUntil([&] { return spin->value() == -2500 && apply->isEnabled(); });
        applyEnabled = apply->isEnabled();
        audio->get_Volume(&volumeBeforeOk);
        clickedOk = Xdotool(ClickAt(buttons->button(QDialogButtonBox::Ok)));
        // A frame still open after the click would hang the test.
        if (!WaitUntil([&] { return !frame->isVisible(); })) frame->reject();
    });

    // Blocks until the frame closes, so the timer has to be queued before this call.
    EXPECT_EQ(ShowPropertyPages(nullptr, renderer.Get(), u"Audio Renderer"), S_OK);
    EXPECT_EQ(tabTitle, QStringLiteral("Audio"));
    EXPECT_TRUE(applyEnabled) << "a changed value makes the page dirty";
    EXPECT_EQ(volumeBeforeOk, 0) << "nothing is written before OK";
    EXPECT_TRUE(clickedOk);
    LONG volume = 1;
    ASSERT_EQ(audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, -2500);
}

TEST(PropertyFrame, ShowsNothingForAFilterWithoutPages) {
    PagesGraph g;
    ASSERT_EQ(g.rendered, S_OK);
    // No timer is needed to close anything: the call returns at once with an error and opens no
    // frame.
    EXPECT_EQ(ShowPropertyPages(nullptr, g.Find(CLSID_VideoRenderer).Get(), u"Video Renderer"), E_NOINTERFACE);
}

// A page whose object refuses every value.
constexpr CLSID kRefusingPageId = MakeGuid("{7E57C0A0-0000-4000-8000-000000000000}");
// Its single number field reads as 0, accepts 0 to 10, and fails with E_FAIL when written. The
// value thus passes the page's range check and is refused only at the object.
class RefusingPage : public PropertyPageBase {
public:
    RefusingPage()
        : PropertyPageBase(u"Refusing", {{{"Value", PropertyField::Kind::Number, 0, 10},
                                          [](IUnknown*, PropertyValue* value) {
                                              value->number = 0;
                                              return S_OK;
                                          },
                                          [](IUnknown*, const PropertyValue&) { return E_FAIL; }}}) {}
};

TEST(PropertyFrame, AValueTheObjectRefusesKeepsTheFrameOpenAndSaysSo) {
    // Makes the page creatable by its id while this variable lives, since the frame is given only
    // the id.
    ClassOverride page{RegisteredClass{kRefusingPageId, "", u"Refusing", 0, FactoryOf<RefusingPage>()}};
    PagesGraph g;
    // Any object would do, as the page's read and write functions ignore it.
    ComPtr<IBaseFilter> object = g.Find(CLSID_AudioRenderer);
    ASSERT_TRUE(object);
    bool stayedOpen = false;
    QString said;
    QTimer::singleShot(0, [&] {
        QDialog* frame = nullptr;
        WaitUntil([&] { return (frame = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr; });
        if (!frame) return;
        auto* spin = frame->findChild<QSpinBox*>(QStringLiteral("Value"));
        auto* buttons = frame->findChild<QDialogButtonBox*>();
        if (spin && buttons) {
            // 5 is within range and differs from the 0 read, so the page becomes dirty and OK has
            // something to write.
            spin->setValue(5);
            buttons->button(QDialogButtonBox::Ok)->click();
            Settle(50);
            stayedOpen = frame->isVisible();
            // Read before the frame is rejected, because the label belongs to it.
            said = frame->findChild<QLabel*>(QStringLiteral("error"))->text();
        }
        frame->reject();
    });
    IUnknown* objects[] = {object.Get()};
    // Cancelling after the refusal still counts as S_OK; the failed write is reported in the frame
    // and not by this result.
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Refusing", 1, objects, 1, &kRefusingPageId, 0, 0, nullptr), S_OK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(said.contains(QStringLiteral("\"Refusing\""))) << said.toStdString();
    // 0x80004005 is E_FAIL, the code the page's write function returned.
    EXPECT_TRUE(said.contains(QStringLiteral("0x80004005"))) << said.toStdString();
}

}  // namespace
}  // namespace vantaro::test
