// What form resources reach: every typed event of the graph's event table is
// published under its own name, and a resource value outside a property's range
// meets that range as the setter does - clamped, or refused with the setter's
// message.
#include "TestComponents.h"

#include "media/FilterGraphEventTable.h"
#include "platform/vcl/ClassInfo.h"
#include "platform/vcl/ClassRegistration.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/StreamErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantaro::test {
namespace {

TEST(PublishedProperties, EveryTableEventIsPublishedUnderItsName) {
    const TClassInfo* info = TClassRegistry::Instance().Find("TFilterGraph");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
// Takes the first argument of a table entry as text and swallows the rest. The table sorts its
// events into three kinds with a macro for each; passing the same one three times collects every
// name.
#define VANTARO_EVENT_NAME(Name, ...) names.push_back(#Name);
    VANTARO_FILTER_GRAPH_EVENTS(VANTARO_EVENT_NAME, VANTARO_EVENT_NAME, VANTARO_EVENT_NAME)
#undef VANTARO_EVENT_NAME
    EXPECT_EQ(names.size(), 71u);  // none lost from the table: 70 events with a code, and the track list
    // Looks for the name itself, so an event added to the table but not published fails here with
    // its name in the message.
    for (const std::string& name : names) EXPECT_NE(info->FindProperty(name), nullptr) << name;
}

// The two pointers start null and are filled in when a resource is read, through the field names
// registered in PublishedRanges::SetUp.
class TRangeForm : public TForm {
public:
    using TForm::TForm;
    TDSVideoWindowEx2* VideoWindow = nullptr;
    TFilterGraph* FilterGraph = nullptr;
};

std::string RangeForm(const std::string& windowLine, const std::string& graphLine) {
    return "object RangeForm: TRangeForm\n"
           "  object VideoWindow: TDSVideoWindowEx2\n"
           "    " + windowLine + "\n"
           "  end\n"
           "  object FilterGraph: TFilterGraph\n"
           "    " + graphLine + "\n"
           "  end\n"
           "end\n";
}

class PublishedRanges : public ::testing::Test {
protected:
    std::unique_ptr<TRangeForm> form = std::make_unique<TRangeForm>(nullptr);
    void SetUp() override {
        // The field names must match the object names in the resource text, or the pointers in the
        // form would stay null.
        TRegisterClass<TRangeForm>("TRangeForm", "TForm")
            .Field("VideoWindow", &TRangeForm::VideoWindow)
            .Field("FilterGraph", &TRangeForm::FilterGraph);
    }
    // The message of the read error, "" when the resource was read.
    std::string Read(const std::string& text) {
        // Only a read error is turned into text; another kind of exception passes through and
        // fails the test.
        try {
            ReadComponentResourceText(*form, "TRangeForm", text, "range form");
        } catch (const EReadError& e) {
            return e.Message();
        }
        return "";
    }
};

TEST_F(PublishedRanges, VolumeAndBalanceFromAResourceAreClamped) {
    // 99 is the upper end of the zoom range and is accepted as it is, while the volume of 20000 is
    // brought down to 10000 without an error.
    ASSERT_EQ(Read(RangeForm("DigitalZoom = 99", "Volume = 20000")), "");
    EXPECT_EQ(form->FilterGraph->Volume(), 10000);
    EXPECT_EQ(form->VideoWindow->DigitalZoom(), 99);
    // A new form for each resource, so that the objects and pointers of the previous reading play
    // no part.
    form = std::make_unique<TRangeForm>(nullptr);
    ASSERT_EQ(Read(RangeForm("DigitalZoom = 0", "Balance = -20000")), "");
    EXPECT_EQ(form->FilterGraph->Balance(), -10000);
}

TEST_F(PublishedRanges, ARefusedResourceValueGivesTheSettersMessage) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each value lies one step outside its range: 100 above 99, 10001 above 10000, -181 below -180
    // and 0 below 1. The texts are compared whole, so their wording, and the dot in "10.000", must
    // equal what the setter raises.
    const Case cases[] = {
        {"DigitalZoom = 100", "Invalid value for property DigitalZoom: Value 100 out of range. Value must bee between 0 -> 99"},
        {"ColorControl.Brightness = 10001", "Invalid value for property ColorControl.Brightness: Value 10001 out of "
                                            "range. Value must bee between 0 -> 10.000"},
        {"ColorControl.Hue = -181",
         "Invalid value for property ColorControl.Hue: Value -181 out of range. Value must bee between -180 -> 180"},
        {"ColorControl.Gamma = 0",
         "Invalid value for property ColorControl.Gamma: Value 0 out of range. Value must bee between 1 -> 500"},
    };
    for (const Case& c : cases) {
        form = std::make_unique<TRangeForm>(nullptr);
        // The start of the message is the source name passed by Read and the line of the offending
        // property. Volume = 0 is valid, so the window's line is the only cause of an error.
        EXPECT_EQ(Read(RangeForm(c.line, "Volume = 0")), std::string("range form, line 3: ") + c.message);
    }
}

}  // namespace
}  // namespace vantaro::test
