/*
 * Writes small data folders to disk, starts a Runtime on each and checks the objects and errors
 * that come of loading them. The component and record types here are registered under Test names,
 * which the JSON uses to ask for them, and their Describe functions tie JSON keys to members. Data
 * writes the files the tests share; a test that needs another file writes it before it creates the
 * Runtime. Templates are then fetched through Resources, or a scene is loaded through the Runtime,
 * and the result is inspected in memory.
 */
#include <gtest/gtest.h>

#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "tests/support/TempDir.h"

using Engine::Object;
using Engine::Runtime;

namespace {

// A component asks for a record by its name, as in "table": "Prices", and holds a plain pointer to
// it. A template and its clones therefore share one table.
struct PriceTable : Engine::Record {
    std::vector<double> prices;
    static void Describe(Engine::Fields<PriceTable>& f) { f("prices", &PriceTable::prices); }
};
ENGINE_REGISTER_RECORD(PriceTable, "TestPriceTable");

// Not registered, because it is never asked for by type: it is read in place as an element of a
// component's list. Its target lies inside a struct inside a vector, so resolving and remapping
// references has to reach that deep.
struct Slot {
    std::string tag;
    int size = 0;
    Engine::Ref<Object> target;
    static void Describe(Engine::Fields<Slot>& f) {
        f("tag", &Slot::tag)("size", &Slot::size)("target", &Slot::target);
    }
};

// Serves as the target of a typed reference and as a small component for the error cases. An entry
// without "fields", like the one on Kid, leaves count at 0.
struct Marker : Engine::Component {
    int count = 0;
    static void Describe(Engine::Fields<Marker>& f) { f("count", &Marker::count); }
};
ENGINE_REGISTER_COMPONENT(Marker, "TestMarker");

// Given in JSON by its number: "mode": 1 is read as On.
enum class Mode { Off = 0, On = 1 };

// The defaults of the plain values, from whole to mode, differ from what Thing.json gives, so a
// field the loader skipped would show up as a failed comparison.
struct Everything : Engine::Component {
    int whole = 0;
    float single = 0;
    double precise = 0;
    bool flag = false;
    std::string text;
    Mode mode = Mode::Off;
    std::vector<int> list;
    Engine::Vector3 point;
    Engine::Color colour;
    Engine::Quaternion turn;
    Engine::Ref<Object> inner;    // an object of the same file
    Engine::Ref<Marker> marker;   // a component of the same file
    Engine::Ref<Object> outside;  // left pointing outside when cloned
    Engine::Ref<Object> prefab;   // a template
    PriceTable* table = nullptr;
    std::vector<Slot> slots;
    // These strings are both the keys accepted in "fields" and the names shown in error messages.
    // A key that is not described is refused as an unknown field, so a new member needs an entry
    // here before JSON can set it.
    static void Describe(Engine::Fields<Everything>& f) {
        f("whole", &Everything::whole)("single", &Everything::single)(
            "precise", &Everything::precise)("flag", &Everything::flag)("text", &Everything::text)(
            "mode", &Everything::mode)("list", &Everything::list)("point", &Everything::point)(
            "colour", &Everything::colour)("turn", &Everything::turn)("inner", &Everything::inner)(
            "marker", &Everything::marker)("outside", &Everything::outside)(
            "prefab", &Everything::prefab)("table", &Everything::table)("slots",
                                                                        &Everything::slots);
    }
};
ENGINE_REGISTER_COMPONENT(Everything, "TestEverything");

// Declared before the Runtime in each test. Templates can be read as late as the first request for
// them, so the folder has to exist for as long as the Runtime is in use.
struct Data {
    TestSupport::TempDir dir;
    Data() {
        dir.Write("engine.json", R"({"scenes": ["Main"], "layers": {"Ground": 8}})");
        // 2e60 is beyond the range of a float (about 3.4e38), so the price survives only if it is
        // read as a double all the way.
        dir.Write("records/prices.json", R"({"records": [
            {"type": "TestPriceTable", "name": "Prices", "fields": {"prices": [1.5, 2e60]}}]})");
        // Level02 is written before Level01, so a listing in name order cannot come from the order
        // of creation.
        dir.Write("templates/LEVELS/Level02.json",
                  R"({"objects": [{"name": "Two", "layer": "Ground"}]})");
        dir.Write("templates/LEVELS/Level01.json", R"({"objects": [{"name": "One",
            "components": [{"type": "TestMarker", "fields": {"count": 1}}]}]})");
        // The component refers to "kid" before the child with that id appears in the file, so a
        // reference cannot be resolved at the moment it is read. The number 1 is also accepted for
        // the bool flag.
        dir.Write("templates/Thing.json", R"({"objects": [{"name": "Thing", "id": "root",
            "components": [{"type": "TestEverything", "fields": {
                "whole": 7, "single": 0.25, "precise": 0.1, "flag": 1, "text": "hi", "mode": 1,
                "list": [1, 2, 3], "point": [1, 2, 3], "colour": "#FF000080", "turn": [0, 90, 0],
                "inner": {"ref": "kid"}, "marker": {"ref": "kid"}, "prefab": {"template": "LEVELS/Level01"},
                "table": "Prices", "slots": [{"tag": "coin", "size": 2, "target": {"ref": "root"}}]}}],
            "children": [{"name": "Kid", "id": "kid", "position": [0, 1, 0],
                          "components": [{"type": "TestMarker"}]}]}]})");
        // The instance entry overrides the name and position of Thing; its components and children
        // come from the template.
        dir.Write("scenes/Main.json", R"({"objects": [{"name": "Elsewhere"},
            {"instance": "Thing", "name": "Placed", "position": [5, 0, 0]}]})");
    }
    std::string Path() const { return dir.Path().string(); }
};

}  // namespace

TEST(Data, FieldsOfEveryKindAreRead) {
    Data data;
    Runtime rt({.dataDir = data.Path()});
    Object* thing = rt.GetResources().Template("Thing");
    ASSERT_NE(thing, nullptr);
    auto* e = thing->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->whole, 7);
    EXPECT_EQ(e->single, 0.25f);
    // Exact equality catches a detour through float, which would give about 0.1000000015. The 0.25
    // above has an exact float form.
    EXPECT_EQ(e->precise, 0.1);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->text, "hi");
    EXPECT_EQ(e->mode, Mode::On);
    EXPECT_EQ(e->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e->point, (Engine::Vector3{1, 2, 3}));
    EXPECT_FLOAT_EQ(e->colour.a, 128.0f / 255.0f);
    // Three numbers are Euler angles in degrees. They pass through a quaternion and back, hence
    // the tolerance.
    EXPECT_NEAR(e->turn.EulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(e->inner.Get(), thing->FindChild("Kid"));
    // The JSON names only the object's id; a Ref to a component type resolves to that component on
    // the object.
    EXPECT_EQ(e->marker.Get(), thing->FindChild("Kid")->GetComponent<Marker>());
    EXPECT_EQ(e->prefab.Get(), rt.GetResources().Template("LEVELS/Level01"));
    ASSERT_NE(e->table, nullptr);
    EXPECT_EQ(e->table->prices[1], 2e60);
    ASSERT_EQ(e->slots.size(), 1u);
    EXPECT_EQ(e->slots[0].target.Get(), thing);
    // A template stays dormant after loading: its components do not wake, whereas those of a clone
    // have woken by the time Instantiate returns.
    EXPECT_TRUE(thing->IsTemplate());
    EXPECT_FALSE(e->HasWoken());
}

// References to objects within the template move to their counterparts in the clone. Those that
// lead out of it, to a scene object, another template or a record, keep their target.
TEST(Data, InstantiateClonesCurrentValuesAndRemapsInnerReferences) {
    Data data;
    Runtime rt({.dataDir = data.Path()});
    // The scene has to be loaded first, since it supplies the Elsewhere object used as the outside
    // target.
    ASSERT_TRUE(rt.LoadSceneNow("Main"));
    Object* thing = rt.GetResources().Template("Thing");
    auto* original = thing->GetComponent<Everything>();
    // Thing.json gives outside no value, so the test sets it on the template itself before
    // cloning.
    original->outside = rt.Find("Elsewhere");
    original->whole = 42;  // templates are mutable; clones copy what they hold now

    Object& clone = rt.Instantiate(*thing);
    auto* copy = clone.GetComponent<Everything>();
    EXPECT_EQ(clone.Name(), "Thing(Clone)");
    EXPECT_EQ(copy->whole, 42);
    EXPECT_EQ(copy->inner.Get(), clone.FindChild("Kid"));
    EXPECT_EQ(copy->marker.Get(), clone.FindChild("Kid")->GetComponent<Marker>());
    EXPECT_EQ(copy->slots[0].target.Get(), &clone);
    EXPECT_EQ(copy->outside.Get(), rt.Find("Elsewhere"));
    EXPECT_EQ(copy->prefab.Get(), original->prefab.Get());
    EXPECT_EQ(copy->table, original->table);
    EXPECT_TRUE(copy->HasWoken());
    EXPECT_TRUE(clone.ActiveInHierarchy());

    // A scene's instance entry is a clone placed where the scene says.
    Object* placed = rt.Find("Placed");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTransform().Position(), (Engine::Vector3{5, 0, 0}));
    // Position is in world space: Kid's own (0, 1, 0) plus the parent's (5, 0, 0) gives (5, 1, 0).
    EXPECT_EQ(placed->FindChild("Kid")->GetTransform().Position(), (Engine::Vector3{5, 1, 0}));
    EXPECT_EQ(placed->GetComponent<Everything>()->inner.Get(), placed->FindChild("Kid"));
}

TEST(Data, LayoutBetweenTokensIsIgnoredAndTextInStringsKept) {
    Data data;
    // The name in the file ends with an escaped backslash right before the closing quote. A scan
    // that looked only one character back would take that quote as escaped and run on past the end
    // of the string.
    data.dir.Write("templates/Spaced.json",
                   "{ \"objects\" :\r\n\t[ { \"name\" : \"A  \\\"b\\\" ,\\\\\" ,\n"
                   "  \"components\" : [ { \"type\" : \"TestEverything\" , \"fields\" : {\n"
                   "    \"text\" : \"two  spaces\\t[ : , ]\" , \"whole\" : -12 , \"list\" : [ 1 "
                   ",\n 2 ] } } ] } ] }\n");
    Runtime rt({.dataDir = data.Path()});
    Object* spaced = rt.GetResources().Template("Spaced");
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(spaced->Name(), "A  \"b\" ,\\");
    auto* e = spaced->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, "two  spaces\t[ : , ]");
    EXPECT_EQ(e->whole, -12);
    EXPECT_EQ(e->list, (std::vector<int>{1, 2}));
}

TEST(Data, FolderNamesListTheTemplatesWithoutLoadingThem) {
    Data data;
    Runtime rt({.dataDir = data.Path()});
    Engine::Resources& resources = rt.GetResources();
    // The names come sorted, without folder or extension. An unknown folder gives an empty list,
    // not an error.
    EXPECT_EQ(resources.FolderNames("LEVELS"), (std::vector<std::string>{"Level01", "Level02"}));
    EXPECT_TRUE(resources.FolderNames("MISSING").empty());
    EXPECT_FALSE(resources.IsLoaded("LEVELS/Level01"));
    EXPECT_EQ(resources.FolderLoads("LEVELS"), 0);
    // Loading one template by its path must not pull in the others of its folder.
    resources.Template("LEVELS/Level02");
    EXPECT_TRUE(resources.IsLoaded("LEVELS/Level02"));
    EXPECT_FALSE(resources.IsLoaded("LEVELS/Level01"));
}

TEST(Data, ResourceFoldersLoadOnceInNameOrder) {
    Data data;
    Runtime rt({.dataDir = data.Path()});
    const auto& levels = rt.GetResources().LoadAll("LEVELS");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->Name(), "One");
    EXPECT_EQ(levels[1]->Name(), "Two");
    EXPECT_EQ(levels[1]->Layer(), 8);
    // The second call has to be answered from what the first one kept; reading the folder again
    // would raise the count to 2.
    rt.GetResources().LoadAll("LEVELS");
    EXPECT_EQ(rt.GetResources().FolderLoads("LEVELS"), 1);
    EXPECT_TRUE(rt.GetResources().LoadAll("MISSING").empty());
}

TEST(Data, MalformedFilesFailNamingFileAndField) {
    struct Case {
        const char* content;
        const char* message;
    };
    // A place is written as object names joined by slashes, then the component type, then field
    // names joined by dots, as in P/C/TestMarker.cnt. List elements carry no index: an unknown key
    // in the first slot is reported as slots.bogus.
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
         "unknown component type 'Nope'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestMarker", "fields": {"cnt": 1}}]}]})",
         "X/TestMarker.cnt: unknown field"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestMarker", "fields": {"count": "1"}}]}]})",
         "expected a number"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestMarker", "fields": {"count": 1.5}}]}]})",
         "expected a whole number"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestEverything", "fields": {"inner": {"ref": "nobody"}}}]}]})",
         "no object with id 'nobody'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestEverything", "fields": {"table": "Missing"}}]}]})",
         "no record named 'Missing'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestEverything", "fields": {"slots": [{"tag": "a", "bogus": 1}]}}]}]})",
         "X/TestEverything.slots.bogus: unknown field"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestEverything", "fields": {"slots": [{"size": "two"}]}}]}]})",
         "X/TestEverything.slots.size: expected a number"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestEverything", "fields": {"slots": [{"target": {"ref": "nobody"}}]}}]}]})",
         "X/TestEverything.slots.target: no object with id 'nobody'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestEverything", "fields": {"slots": [3]}}]}]})",
         "X/TestEverything.slots: expected an object"},
        // The place names the object's parents, the component after another of the same object,
        // and a field after a struct's fields were read.
        {R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [{"type": "TestMarker", "fields": {"cnt": 1}}]}]}]})",
         "P/C/TestMarker.cnt: unknown field"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestMarker", "fields": {"count": 1}}, {"type": "TestEverything", "fields": {"slots": [3]}}]}]})",
         "X/TestEverything.slots: expected an object"},
        {R"({"objects": [{"name": "X", "components": [{"type": "TestEverything", "fields": {"slots": [{"tag": "a"}], "table": "Missing"}}]}]})",
         "X/TestEverything.table: no record named 'Missing'"},
        {R"({"objects": [{"name": "X", "layer": "Sky"}]})", "unknown layer 'Sky'"},
        {R"({"objects": [{"name": "X", "colour": 1}]})", "unknown member \"colour\""},
        {R"({"objects": [ {"name": "X"} )", "parse error"},
        // Two values apart stay apart: dropping the layout must not join them into one.
        {R"({"objects": [{"name": "X", "components": [{"type": "TestMarker", "fields": {"count": 1 2}}]}]})",
         "parse error"},
        {R"({"objects": [{"name": "X", "active": tru e}]})", "parse error"},
        // The error names the line of the file as written.
        {"{\n  \"objects\": [\n    {\"name\": \"X\"}}\n  ]\n}\n", "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Data data;
        // Write returns the path of the file, which the error text must contain along with the
        // message.
        std::string file = data.dir.Write("scenes/Bad.json", c.content);
        Runtime rt({.dataDir = data.Path()});
        // A try block instead of EXPECT_THROW, because the text of the error is checked as well as
        // its type.
        try {
            rt.LoadSceneNow("Bad");
            ADD_FAILURE() << "no error";
        } catch (const Engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A file the direct reader declines (a whole number beyond 64 bits) is built from the general
// parser's document alike; values a field's codec does not take directly (a whole number written
// with a fraction, a colour as text) are read through its JSON.
TEST(Data, ScenesTheDirectReaderDeclinesLoadAlike) {
    // Both spell 2 to the power of 64. The first is a whole number one past the unsigned 64-bit
    // range, which the direct reader declines; the second is an ordinary double. Both must yield
    // the same scene.
    for (const char* big : {"18446744073709551616", "1.8446744073709552e19"}) {
        SCOPED_TRACE(big);
        Data data;
        // Takes the place of the Main scene that Data wrote.
        data.dir.Write("scenes/Main.json", std::string(R"({"objects": [{"name": "Holder",
            "layer": 8, "rotation": [0, 0, 0, 1], "components": [{"type": "TestEverything",
            "fields": {"precise": )") + big +
                                               R"(, "list": [1, 2.0, 3], "colour": "#00FF00",
            "turn": [0, 0, 0, 2], "inner": {"ref": "kid"}}}],
            "children": [{"name": "Kid", "id": "kid", "active": false}]}]})");
        Runtime rt({.dataDir = data.Path()});
        rt.LoadSceneNow("Main");
        Object* holder = rt.ActiveScene()->FindRoot("Holder");
        ASSERT_NE(holder, nullptr);
        auto* e = holder->GetComponent<Everything>();
        ASSERT_NE(e, nullptr);
        // A power of two has an exact double form, so equality holds without a tolerance.
        EXPECT_EQ(e->precise, 18446744073709551616.0);
        // 2.0 is accepted for an int because nothing is lost; 1.5 is refused as not a whole
        // number.
        EXPECT_EQ(e->list, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(e->colour.g, 1.0f);
        // Four numbers are the quaternion itself, normalised on reading: (0, 0, 0, 2) has length
        // 2, so w becomes 2 / 2 = 1.
        EXPECT_EQ(e->turn.w, 1.0f);
        // A layer may be given by number as here, or by a name listed in engine.json, as Level02
        // does.
        EXPECT_EQ(holder->Layer(), 8);
        // Kid is inactive, yet both the reference and FindChild still reach it.
        EXPECT_EQ(e->inner.Get(), holder->FindChild("Kid"));
        EXPECT_FALSE(holder->FindChild("Kid")->ActiveSelf());
    }
}
