// Reading form resources: creation and assignment order, sub-properties, references
// resolved before Loaded, event bindings, and clear errors for bad resources.
#include "platform/vcl/ClassRegistration.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/StreamErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantaro {
namespace {

// Reads form text into small test classes and checks the objects, values, call order and errors
// that result. Several setters append to this shared log as they run, so one comparison proves
// both values and order; the fixture clears it before each test. The classes have to be registered
// before a read, since the text refers to classes, properties, fields and methods by name. One
// good text serves the order and lifetime tests, and a table of broken texts pairs each with the
// line and message its error must carry.
std::vector<std::string> gLog;

enum TTestMode { tmOne, tmTwo };
enum TTestFlag { tfA, tfB, tfC };

class TTestSettings : public TPersistent {
public:
    int Brightness = 0;
    void SetBrightness(int Value) {
        // Thrown before the log entry and the assignment, so a refused value leaves no trace. The
        // message has no position; the "setter refuses" case expects the reader to add the
        // resource and line.
        if (Value > 10000) throw Exception("Brightness too high");
        gLog.push_back("Settings.Brightness=" + std::to_string(Value));
        Brightness = Value;
    }
};

class TTestPart : public TComponent {
public:
    using TComponent::TComponent;
    // Called from this destructor because the object is still a whole TTestPart here; once a base
    // destructor runs, the members below are gone.
    ~TTestPart() override { BeginDestruction(); }

    int Count = 0;
    double Ratio = 0;
    std::string Text;
    bool Enabled = false;
    TTestMode Mode = tmOne;
    TSet<TTestFlag> Flags;
    int Color = 0;
    TTestPart* Buddy = nullptr;
    TNotifyEvent OnPing;
    TComponent* ParentSeen = nullptr;
    // This flag and the next are snapshots taken inside Loaded, as the state at that moment cannot
    // be seen once the read is over.
    bool BuddyKnownAtLoaded = false;
    bool LoadingDuringLoaded = false;

    void SetCount(int Value) { Log("Count=" + std::to_string(Value)); Count = Value; }
    // Ratio, Enabled, Mode, Flags, Color and OnPing are set without a log entry, so the expected
    // log leaves them out and their values are checked one by one.
    void SetRatio(double Value) { Ratio = Value; }
    void SetText(const std::string& Value) { Log("Text=" + Value); Text = Value; }
    void SetEnabled(bool Value) { Enabled = Value; }
    void SetMode(TTestMode Value) { Mode = Value; }
    void SetFlags(TSet<TTestFlag> Value) { Flags = Value; }
    void SetColor(int Value) { Color = Value; }
    void SetBuddy(TTestPart* Value) { Log("Buddy"); Buddy = Value; }
    void SetOnPing(TNotifyEvent Value) { OnPing = std::move(Value); }
    // There is no setter: the part owns its settings from construction on, and a line such as
    // "Settings.Brightness = 750" changes that object in place.
    TTestSettings* Settings() const { return FSettings.get(); }

    void SetParentComponent(TComponent* Value) override {
        ParentSeen = Value;
        // Value must not be null. The entry starts with the part's own name, so
        // "Part1.Parent=Root" also shows that the name was set before the parent.
        Log("Parent=" + Value->Name());
    }
    void Loaded() override {
        // Both flags are read before the base call, so they show the state in which the reader
        // called Loaded.
        LoadingDuringLoaded = ComponentState().Contains(csLoading);
        BuddyKnownAtLoaded = Buddy != nullptr;
        TComponent::Loaded();
        Log("Loaded");
    }

private:
    void Log(const std::string& s) { gLog.push_back(Name() + "." + s); }
    std::unique_ptr<TTestSettings> FSettings = std::make_unique<TTestSettings>();
};

class TTestRoot : public TComponent {
public:
    using TComponent::TComponent;
    ~TTestRoot() override { BeginDestruction(); }
    TTestPart* Part1 = nullptr;
    int Pings = 0;
    std::string Caption;
    void SetCaption(const std::string& Value) { gLog.push_back("Root.Caption=" + Value); Caption = Value; }
    void PartPing(TObject* /*Sender*/) { ++Pings; }
    // Registered like PartPing, but the extra bool& does not fit TNotifyEvent; binding it to
    // OnPing must fail with "wrong parameters".
    void TwoArgs(TObject*, bool&) {}
    void Loaded() override {
        TComponent::Loaded();
        gLog.push_back("Root.Loaded");
    }
};

// Runs before each test, so registering the same names again in one process has to work.
void RegisterTestClasses() {
    RegisterIdents<TTestMode>({{"tmOne", tmOne}, {"tmTwo", tmTwo}});
    RegisterIdents<TTestFlag>({{"tfA", tfA}, {"tfB", tfB}, {"tfC", tfC}});
    TRegisterClass<TTestSettings>("TTestSettings", "TPersistent").Property("Brightness", &TTestSettings::SetBrightness);
    // Color takes names as well as plain numbers: clRed gives 0xFF, and -16777201 passes through
    // unchanged.
    TRegisterClass<TTestPart>("TTestPart", "TComponent")
        .Property("Count", &TTestPart::SetCount)
        .Property("Ratio", &TTestPart::SetRatio)
        .Property("Text", &TTestPart::SetText)
        .Property("Enabled", &TTestPart::SetEnabled)
        .Property("Mode", &TTestPart::SetMode)
        .Property("Flags", &TTestPart::SetFlags)
        .Mapped("Color", &TTestPart::SetColor, {{"clBlack", 0}, {"clRed", 0xFF}})
        .Property("Buddy", &TTestPart::SetBuddy)
        .Property("OnPing", &TTestPart::SetOnPing)
        .SubObject("Settings", &TTestPart::Settings);
    TRegisterClass<TTestRoot>("TTestRoot", "TComponent")
        .Property("Caption", &TTestRoot::SetCaption)
        .Field("Part1", &TTestRoot::Part1)
        .Method("PartPing", &TTestRoot::PartPing)
        .Method("TwoArgs", &TTestRoot::TwoArgs);
}

class Streaming : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        gLog.clear();
    }
    void Read(TTestRoot& root, const std::string& text) {
        // The last argument is the label that error messages begin with.
        ReadComponentResourceText(root, "TTestRoot", text, "test resource");
    }
};

// The caption covers the string syntax: #233 and #$263A are character codes in decimal and hex, ''
// is one quote, and + joins the next line, giving "Café ☺ it's more" in UTF-8. Buddy names Part2
// before that object appears, which forces a late lookup.
const char* const kGood = R"(object Root: TTestRoot
  Caption = 'Caf'#233' '#$263A' it''s' +
    ' more'
  object Part1: TTestPart
    Count = -8
    Buddy = Part2
    Text = 'one'
    Ratio = 1.5
    Enabled = True
    Mode = tmTwo
    Flags = [tfA, tfC]
    Color = clRed
    Settings.Brightness = 750
    OnPing = PartPing
    object Part2: TTestPart
      Count = $10
      Color = -16777201
      Flags = []
    end
  end
end
)";

TEST_F(Streaming, CreatesAssignsResolvesThenLoadsInOrder) {
    TTestRoot root(nullptr);
    Read(root, kGood);
    ASSERT_NE(root.Part1, nullptr);
    // Part2 is written inside Part1 but found through the root, which owns it; Part1 is only its
    // parent.
    auto* part2 = dynamic_cast<TTestPart*>(root.FindComponent("Part2"));
    ASSERT_NE(part2, nullptr);
    EXPECT_EQ(root.Name(), "Root");
    EXPECT_EQ(root.Caption, "Caf\xC3\xA9 \xE2\x98\xBA it's more");
    EXPECT_EQ(part2->Owner(), &root);  // nested objects are owned by the root
    EXPECT_EQ(part2->ParentSeen, root.Part1);
    EXPECT_EQ(root.Part1->ParentSeen, &root);

    // Properties follow the order of the text, except Buddy: it stands between Count and Text but
    // is set only after Part2 has been read. Loaded then runs from the root down, in order of
    // creation.
    std::vector<std::string> expected = {
        "Root.Caption=Caf\xC3\xA9 \xE2\x98\xBA it's more",
        "Part1.Parent=Root", "Part1.Count=-8", "Part1.Text=one", "Settings.Brightness=750",
        "Part2.Parent=Part1", "Part2.Count=16",
        "Part1.Buddy",  // references after every component exists
        "Root.Loaded", "Part1.Loaded", "Part2.Loaded"};
    EXPECT_EQ(gLog, expected);

    TTestPart& p = *root.Part1;
    EXPECT_EQ(p.Buddy, part2);
    EXPECT_TRUE(p.BuddyKnownAtLoaded);
    EXPECT_TRUE(p.LoadingDuringLoaded);
    EXPECT_FALSE(p.ComponentState().Contains(csLoading));
    EXPECT_DOUBLE_EQ(p.Ratio, 1.5);
    EXPECT_TRUE(p.Enabled);
    EXPECT_EQ(p.Mode, tmTwo);
    EXPECT_EQ(p.Flags, (TSet<TTestFlag>{tfA, tfC}));
    EXPECT_EQ(p.Color, 0xFF);
    EXPECT_EQ(part2->Color, -16777201);
    EXPECT_EQ(p.Settings()->Brightness, 750);
    ASSERT_TRUE(p.OnPing);
    // Calling the event raises Pings on this root, so the method was bound to the instance being
    // read.
    p.OnPing(&p);
    EXPECT_EQ(root.Pings, 1);
}

TEST_F(Streaming, PublishedFieldIsClearedWhenItsComponentGoes) {
    TTestRoot root(nullptr);
    Read(root, kGood);
    delete root.Part1;
    EXPECT_EQ(root.Part1, nullptr);
    // Part2 is the one left: it belongs to the root and so outlives its parent Part1.
    EXPECT_EQ(root.ComponentCount(), 1);
}

// Depth counts the objects open around one, not the objects read so far.
TEST_F(Streaming, AFormOfManyObjectsLoads) {
    // At most four objects are open at once (Root, Part1, a Row and its Cell), though 202 are
    // read. The root owns 1 + 100 * 2 = 201 of them.
    std::string text = "object Root: TTestRoot\n  object Part1: TTestPart\n";
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        text += "    object Row" + n + ": TTestPart\n      object Cell" + n + ": TTestPart\n      end\n    end\n";
    }
    text += "  end\nend\n";
    TTestRoot root(nullptr);
    Read(root, text);
    EXPECT_EQ(root.ComponentCount(), 201);
}

struct BadCase {
    const char* what;
    std::string text;
    int line;
    const char* message;
};

// Deriving from Streaming gives each case the registered classes and a cleared log.
class BadResource : public Streaming, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadResource, ReportsTheLine) {
    const BadCase& c = GetParam();
    TTestRoot root(nullptr);
    try {
        Read(root, c.text);
        // FAIL returns from the test instead of throwing, so the catch below does not swallow it.
        FAIL() << c.what << ": no error";
    } catch (const Exception& e) {
        std::string expectedPrefix = "test resource, line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(e.Message().rfind(expectedPrefix, 0), 0u) << c.what << ": " << e.Message();
        EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.what << ": " << e.Message();
    }
}

const std::string kPart1 = "object Root: TTestRoot\n  object Part1: TTestPart\n";

// References are resolved late, yet their errors must name the line of the reference: the Buddy
// after Count reports 4. A missing field component has no line of its own and reports the root's,
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadResource,
    ::testing::Values(
        BadCase{"unknown class", kPart1 + "  end\n  object X: TNoSuch\n  end\nend\n", 4, "Class TNoSuch not found"},
        BadCase{"unknown property", kPart1 + "    Colour = 1\n  end\nend\n", 3, "Property Colour does not exist in TTestPart"},
        BadCase{"unknown sub-property", kPart1 + "    Settings.Hue = 1\n  end\nend\n", 3, "Property Settings.Hue does not exist"},
        BadCase{"wrong kind", kPart1 + "    Count = 'x'\n  end\nend\n", 3, "expected an integer, found a string"},
        BadCase{"out of range", kPart1 + "    Count = 99999999999\n  end\nend\n", 3, "out of range"},
        BadCase{"setter refuses", kPart1 + "    Settings.Brightness = 20000\n  end\nend\n", 3, "Brightness too high"},
        BadCase{"unknown enum", kPart1 + "    Mode = tmThree\n  end\nend\n", 3, "unknown value tmThree"},
        BadCase{"unknown set element", kPart1 + "    Flags = [tfA, tfZ]\n  end\nend\n", 3, "unknown set element tfZ"},
        BadCase{"bad bool", kPart1 + "    Enabled = Yes\n  end\nend\n", 3, "expected True or False"},
        BadCase{"unresolved reference", kPart1 + "    Count = 1\n    Buddy = Nobody\n  end\nend\n", 4, "no component named Nobody"},
        BadCase{"reference of wrong class", kPart1 + "    Buddy = Root\n  end\nend\n", 3, "Root is a TTestRoot"},
        BadCase{"unknown method", kPart1 + "    OnPing = Missing\n  end\nend\n", 3, "Method Missing not found in TTestRoot"},
        BadCase{"method of wrong type", kPart1 + "    OnPing = TwoArgs\n  end\nend\n", 3, "wrong parameters"},
        BadCase{"duplicate name", kPart1 + "  end\n  object Part1: TTestPart\n  end\nend\n", 4, "already exists"},
        BadCase{"root class mismatch", "object Root: TTestPart\nend\n", 1, "does not match"},
        BadCase{"field component missing", "object Root: TTestRoot\nend\n", 1, "no component Part1"},
        BadCase{"unterminated string", kPart1 + "    Text = 'abc\n  end\nend\n", 3, "Unterminated string"},
        BadCase{"missing end", kPart1 + "    Count = 1\n", 4, "'end' expected"},
        BadCase{"missing equals", kPart1 + "    Count 1\n  end\nend\n", 3, "'=' expected"},
        BadCase{"text after end", kPart1 + "  end\nend\nobject\n", 5, "Text after the final 'end'"},
        BadCase{"item list", kPart1 + "    Text = <\n  end\nend\n", 3, "not supported"},
        BadCase{"bad character code", kPart1 + "    Text = #70000\n  end\nend\n", 3, "Invalid character code"},
        BadCase{"lone surrogate", kPart1 + "    Text = #55296'a'\n  end\nend\n", 3, "unpaired surrogate"},
        BadCase{"odd binary", kPart1 + "    Text = {ABC}\n  end\nend\n", 3, "odd number"},
        BadCase{"not an object", "Caption = 'x'\n", 1, "'object' expected"},
        BadCase{"nested too deeply", kPart1 + [] {
            std::string deeper;
            for (int i = 0; i < 64; ++i) deeper += "object N" + std::to_string(i) + ": TTestPart\n";
            return deeper;
        }(), 65, "nested too deeply"}),
    [](const ::testing::TestParamInfo<BadCase>& param) {
        // GoogleTest allows only letters, digits and underscores in these names, so "unknown
        // sub-property" becomes "unknown_sub_property". The results must stay distinct.
        std::string name = param.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(Streaming, MissingResourceOrClassIsAnError) {
    TTestRoot root(nullptr);
    EXPECT_THROW(ReadComponentResource(root, "TNoSuchForm"), Exception);
    // The resource is registered under the class name, which is what the next call looks up. The
    // same root is used again, so the failed lookup must have left it fit for reading.
    RegisterFormResource("TTestRoot", kGood);
    ReadComponentResource(root, "TTestRoot");
    EXPECT_NE(root.Part1, nullptr);
}

}  // namespace
}  // namespace vantaro
