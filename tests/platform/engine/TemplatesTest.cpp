/*
 * Writes JSON templates into a temporary directory, instantiates them by path and checks both the
 * tree of views that comes back and the list of errors. The fixture adds that directory to the
 * resource roots and registers a small component whose fields are bound to views and components by
 * path. Because the template and resource registries are shared by the whole process, the fixture
 * clears the cache and restores the roots around each test. A recurring rule is that a faulty part
 * is reported while the rest of the tree is still built; a file that cannot be used as a whole
 * gives a null view.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "EngineTestSupport.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

// A game component with fields of each kind.
struct Panel : Component {
    // The same name is used in three places: when registering the type, as "type" in the JSON, and
    // as the prefix of binding errors such as "TestPanel.title".
    std::string TypeName() const override { return "TestPanel"; }
    // The pointers refer to parts of the instantiated tree and do not own them, so they are valid
    // only while that tree lives. One whose path does not bind keeps its null.
    Text* title = nullptr;
    View* body = nullptr;
    Button* ok = nullptr;
    std::vector<Image*> stars;
    bool awakeSawFields = false;
    // The strings are the keys looked up under "fields" in the JSON. The pointer's type decides
    // what must be found: a View* takes the view at the path itself, the others a component of
    // that type on it.
    void Bind(FieldBinder& b) override {
        b.Bind("title", title);
        b.Bind("body", body);
        b.Bind("ok", ok);
        b.BindList("stars", stars);
    }
    // Records what was bound at this moment. Looking at the fields after Instantiate returns could
    // not show whether they were set before or after Awake.
    void Awake() override { awakeSawFields = title && body && ok; }
};

class TemplatesTest : public testing::EngineTest {
  protected:
    // The base set-up runs first, since the rest builds on its engine state. The cache is cleared
    // so that nothing an earlier test loaded is served in place of the files written by this one.
    void SetUp() override {
        EngineTest::SetUp();
        Templates::Main().Register("TestPanel", [] { return std::make_unique<Panel>(); });
        Resources::Main().AddRoot(dir_.path());
        Templates::Main().ClearCache();
    }
    // The roots are reset while the directory still exists: dir_ is destroyed with the fixture,
    // after TearDown. Clearing the cache keeps these templates from reaching later tests.
    void TearDown() override {
        EngineTest::TearDown();
        Resources::Main().ResetRoots();
        Templates::Main().ClearCache();
    }
    // Takes the same path that Instantiate takes, without the extension. Missing folders are
    // created, and the temporary stream closes at the end of its statement, so the text is on disk
    // before anything reads it.
    void Write(const std::string& path, const std::string& text) {
        const auto file = dir_.path() / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    testing::TempDir dir_;
};

// The component on the root names views further down in the same text, so its fields can be bound
// only once the children are built. "Body" is inactive and holds the button, which makes the
// binding pass through an inactive view.
const char* kPanel = R"({
  "name": "Dialog", "tag": "dialog", "rect": {"size": [600, 400], "position": [10, 20, 3], "rotation": 5},
  "components": [{"type": "Image", "color": "#336699", "alpha": 0.5, "cornerRadius": 12},
                 {"type": "TestPanel", "fields": {"title": "Header/Title", "body": "Body", "ok": "Body/Ok",
                                                   "stars": ["Stars/A", "Stars/B"]}}],
  "children": [
    {"name": "Header", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                "offsetMin": [0, -80], "offsetMax": [0, 0]},
     "children": [{"name": "Title", "rect": {"stretch": true},
                   "components": [{"type": "Text", "text": "Hello", "fontSize": 40, "align": "left"}]}]},
    {"name": "Body", "active": false, "children": [{"name": "Ok", "components": [{"type": "Button"}]}]},
    {"name": "Stars", "children": [{"name": "A", "components": [{"type": "Image"}]},
                                   {"name": "B", "components": [{"type": "Image"}]}]}
  ]})";

TEST_F(TemplatesTest, BuildsTheTreeAndBindsFieldsBeforeAwake) {
    Write("Prefabs/Test/Dialog", kPanel);
    std::vector<std::string> errors;
    auto view = Templates::Main().Instantiate("Prefabs/Test/Dialog", &errors);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(view->Name(), "Dialog");
    EXPECT_EQ(view->Tag(), "dialog");
    EXPECT_EQ(view->Rect().localPosition, (Vec3{10, 20, 3}));
    EXPECT_FLOAT_EQ(view->Rect().localRotation, 5);
    auto* image = view->GetComponent<Image>();
    // The hex pairs are divided by 255: 0x33 is 51, giving 0.2, and likewise 0.4 and 0.6. The
    // alpha comes from its own key, not from the colour string.
    EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    auto* panel = view->GetComponent<Panel>();
    EXPECT_TRUE(panel->awakeSawFields);
    EXPECT_EQ(panel->title->GetText(), "Hello");
    EXPECT_EQ(panel->title->align, Text::Align::Left);
    EXPECT_EQ(panel->body, view->Find("Body"));
    EXPECT_FALSE(panel->body->ActiveSelf());
    EXPECT_EQ(panel->ok, view->Find("Body/Ok")->GetComponent<Button>());
    EXPECT_EQ(panel->stars.size(), 2u);
    // The anchors span the dialog's full width with no side offsets, so the width is 600.
    // Vertically both anchors lie on the top edge, and the offsets of -80 and 0 make the height
    // 80.
    EXPECT_EQ(view->Find("Header")->Size(), (Vec2{600, 80}));
}

TEST_F(TemplatesTest, FieldsThatDoNotBindAreReported) {
    // Each field fails in its own way except "body": no view at the path, a view without a Button,
    // and a list with one view that has no Image and one entry that is not a string.
    Write("Prefabs/Test/Broken", R"({"name": "Broken", "components": [
        {"type": "TestPanel", "fields": {"title": "Nowhere", "body": "Body", "ok": "Body", "stars": ["Body", 7]}}],
        "children": [{"name": "Body"}]})");
    std::vector<std::string> errors;
    auto view = Templates::Main().Instantiate("Prefabs/Test/Broken", &errors);
    ASSERT_NE(view, nullptr) << "the rest of the tree is still built";
    // Searches all messages, so the test does not depend on their order or number. It captures
    // errors by reference and therefore also sees the messages gathered after the list is cleared
    // below.
    auto has = [&errors](const std::string& part) {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("TestPanel.title: no view at \"Nowhere\""));
    EXPECT_TRUE(has("TestPanel.ok: the view at \"Body\" has no such component"));
    EXPECT_TRUE(has("TestPanel.stars: entry \"Body\" does not bind"));
    EXPECT_TRUE(has("TestPanel.stars: entry 7 does not bind"));
    EXPECT_FALSE(has("TestPanel.body"));
    EXPECT_EQ(view->GetComponent<Panel>()->body, view->Find("Body"));

    // A field with no path at all.
    errors.clear();
    // There is no "fields" object here at all, which must be reported field by field, with a
    // separate wording for lists.
    Write("Prefabs/Test/Bare", R"({"components": [{"type": "TestPanel"}]})");
    Templates::Main().Instantiate("Prefabs/Test/Bare", &errors);
    EXPECT_TRUE(has("TestPanel.title: no path given"));
    EXPECT_TRUE(has("TestPanel.stars: no list of paths given"));
}

TEST_F(TemplatesTest, BadFilesAreRefusedWithAClearMessage) {
    Write("Prefabs/Test/NotJson", "{\"name\": \"x\", ");
    Write("Prefabs/Test/List", "[1, 2]");
    // The capture has to exist before the first template is loaded. It spans the whole loop,
    // because the last check looks for a message logged by the first case.
    Log::Capture capture;
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"Prefabs/Test/Missing", "Template not found: Prefabs/Test/Missing"},
        {"Prefabs/Test/NotJson", "is not valid JSON"},
        {"Prefabs/Test/List", "must hold one view object"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_EQ(Templates::Main().Instantiate(c.path, &errors), nullptr) << c.path;
        // Each case starts with an empty list, so exactly one error means that the failure is not
        // reported twice. The check is fatal because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.path;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_TRUE(capture.Contains(c.message)) << "logged: " << c.path;
    }
    // The short message gives just the template's path; the log must also contain the full file
    // name, so that a wrong root directory can be spotted.
    EXPECT_TRUE(capture.Contains((dir_.path() / "Prefabs/Test/Missing.json").string()))
        << "names the file looked for";
}

TEST_F(TemplatesTest, BadPartsAreReportedAndTheRestIsBuilt) {
    Write("Prefabs/Test/Parts", R"({"name": "Root", "children": [
        {"name": "A", "components": [{"type": "Sparkle"}, {"type": "Image", "color": "blue"}]},
        {"name": "B", "rect": {"size": "big"}},
        {"name": "C", "template": "Prefabs/Test/Gone"},
        {"name": "D", "template": "Prefabs/Test/Leaf", "rect": {"position": [5, 6]}}]})");
    // Nested templates are loaded while the outer one is being built, so this file must be written
    // before Instantiate is called.
    Write("Prefabs/Test/Leaf",
          R"({"name": "Leaf", "components": [{"type": "Text", "text": "leaf"}]})");
    std::vector<std::string> errors;
    auto view = Templates::Main().Instantiate("Prefabs/Test/Parts", &errors);
    ASSERT_NE(view, nullptr);
    // Two faults in A, one in B and one in C; D is correct. The checks below index the list in
    // document order, so the count must be right before they run.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("unknown component type \"Sparkle\""), std::string::npos);
    EXPECT_NE(errors[1].find("Image: color must be"), std::string::npos);
    EXPECT_NE(errors[2].find("rect.size must be [x, y]"), std::string::npos);
    EXPECT_NE(errors[3].find("Template not found: Prefabs/Test/Gone"), std::string::npos);
    // Paths keep their shape: the failed nested template leaves a stand-in.
    EXPECT_NE(view->Find("C"), nullptr);
    View* d = view->Find("D");
    ASSERT_NE(d, nullptr) << "a nested template takes the name given to it";
    // The text comes from the included file, while the name and position come from the including
    // entry. A position of two numbers leaves z at 0.
    EXPECT_EQ(d->GetComponent<Text>()->GetText(), "leaf");
    EXPECT_EQ(d->Rect().localPosition, (Vec3{5, 6, 0}));
}

// One template included three times, each with its own changes; the included
// file itself stays as written.
TEST_F(TemplatesTest, NestedTemplatesTakeOverridesByPath) {
    Write("Prefabs/Test/Screen", R"({"name": "Screen", "children": [
        {"name": "Bar", "rect": {"size": [300, 40], "position": [0, 100]}, "children": [
            {"name": "Label", "rect": {"size": [200, 30]},
             "components": [{"type": "Image", "color": "#FF0000"},
                            {"type": "Text", "text": "hi", "fontSize": 24}]},
            {"name": "Badge", "tag": "badge"}]}]})");
    // "Wide" includes the file unchanged and "Tall" overrides some values. "Bad" mixes three
    // overrides that cannot apply with one that can, and "Worse" gives a list where an object
    // keyed by path is needed.
    Write("Prefabs/Test/Layouts", R"({"name": "Root", "children": [
        {"name": "Wide", "template": "Prefabs/Test/Screen"},
        {"name": "Tall", "template": "Prefabs/Test/Screen", "overrides": {
            "Bar": {"rect": {"position": [50, -20]}},
            "Bar/Label": {"components": {"Text": {"fontSize": 18}}, "rect": {"size": [90, 30]}},
            "Bar/Badge": {"active": false, "tag": "corner"}}},
        {"name": "Bad", "template": "Prefabs/Test/Screen", "overrides": {
            "Bar/Nothing": {"active": false},
            "Bar/Badge": {"components": {"Text": {"fontSize": 10}}},
            "Bar/Label": {"children": []},
            "Bar": {"rect": {"size": [10, 10]}}}},
        {"name": "Worse", "template": "Prefabs/Test/Screen", "overrides": ["Bar"]}]})");
    std::vector<std::string> errors;
    auto view = Templates::Main().Instantiate("Prefabs/Test/Layouts", &errors);
    ASSERT_NE(view, nullptr);

    View* tall = view->Find("Tall/Bar");
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->Rect().localPosition, (Vec3{50, -20, 0}));
    EXPECT_EQ(tall->Size(), (Vec2{300, 40})) << "the other rect keys stay";
    Text* label = tall->Find("Label")->GetComponent<Text>();
    // The override picks the component by its type name. Label also has an Image, which is left
    // alone, and Text keeps every property the override does not mention.
    EXPECT_EQ(label->fontSize, 18.0f);
    EXPECT_EQ(label->GetText(), "hi") << "the other properties stay";
    EXPECT_EQ(tall->Find("Label")->Size(), (Vec2{90, 30}));
    EXPECT_FALSE(tall->Find("Badge")->ActiveSelf());
    EXPECT_EQ(tall->Find("Badge")->Tag(), "corner");
    // The same file included without changes, before and after.
    View* wide = view->Find("Wide/Bar");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->Rect().localPosition, (Vec3{0, 100, 0}));
    EXPECT_EQ(wide->Find("Label")->GetComponent<Text>()->fontSize, 24.0f);
    EXPECT_TRUE(wide->Find("Badge")->ActiveSelf());
    // Loaded after the overrides have been applied, so a change written into a shared copy of the
    // parsed file would show up here as 18. Wide cannot reveal that, as it comes before Tall.
    auto again = Templates::Main().Instantiate("Prefabs/Test/Screen");
    EXPECT_EQ(again->Find("Bar/Label")->GetComponent<Text>()->fontSize, 24.0f);

    // Overrides that cannot apply are reported; the rest of each copy is built.
    const std::vector<std::string> expected = {
        "override \"Bar/Badge\": the view holds 0 components of type Text, not one",
        "override \"Bar/Label\": \"children\" cannot be overridden",
        "override \"Bar/Nothing\": no view at this path",
        "\"overrides\" must map view paths",
    };
    // "Bar/Nothing" is written first in the template but is expected after the other two:
    // nlohmann::json keeps object keys sorted, so overrides are visited by path and not in the
    // order of the text.
    ASSERT_EQ(errors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
    // The valid override takes effect although its three siblings fail. Below, overrides of the
    // wrong kind are dropped as a whole and the included tree is built as written.
    EXPECT_EQ(view->Find("Bad/Bar")->Size(), (Vec2{10, 10}));
    EXPECT_NE(view->Find("Worse/Bar/Label"), nullptr);
}

TEST_F(TemplatesTest, TemplatesThatIncludeThemselvesStop) {
    Write("Prefabs/Test/Loop",
          R"({"name": "Loop", "children": [{"template": "Prefabs/Test/Loop"}]})");
    std::vector<std::string> errors;
    // The levels built before the limit are kept, so the view is not null. Only the last error is
    // checked, and the list is tested for being non-empty first because back() needs an element.
    auto view = Templates::Main().Instantiate("Prefabs/Test/Loop", &errors);
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("nested more than 64 levels"), std::string::npos);
}

}  // namespace
}  // namespace twinsight
