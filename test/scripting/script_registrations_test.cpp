// A program that links the scripting API but names none of its files still
// has every registration of it, and every argument list the registrations
// document reads as the documentation language with known type names. The
// value and media types document their members as registered.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_doc.h"
#include "scripting/api/objs/sound.h"
#include "scripting/arglist_parser.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Uses only the registry and a bare Lua state, without the mission harness, so the entries found
// here come from linking alone and not from some fixture's start-up.
TEST(ScriptRegistrations, TheApiRegistersWithoutBeingNamed)
{
    const auto& names = ade_entry_registry::instance().type_names();
    for (const char* type : {"object", "ship", "weapon", "beam", "wing", "team", "waypointlist",
             "HudGaugeDrawFunctions"}) {
        // An expectation and not an assertion, so one run names every missing type.
        EXPECT_NE(std::find(names.begin(), names.end(), type), names.end()) << type;
    }

    lua_State* L = luaL_newstate();
    ade_install_entries(L);
    // Installing puts a type's table into the Lua registry under the type's name; a type that was
    // never installed would give nil here.
    lua_getfield(L, LUA_REGISTRYINDEX, "wing");
    EXPECT_TRUE(lua_istable(L, -1)) << "the wing type has members";
    lua_close(L);
}

// Run by every change that registers functions: the documentation would show
// a failing text as plain text and report it at start-up.
TEST(ScriptRegistrations, EveryArgumentListParsesWithKnownTypeNames)
{
    ade_entry_registry& registry = ade_entry_registry::instance();
    std::string failures;
    std::size_t checked = 0;
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        const ade_table_entry& entry = registry.entry(i);
        // Only entries of kind 'u' have their argument lists read here; types and other entries
        // are passed over.
        if (entry.kind != 'u') {
            continue;
        }
        for (const char* text : entry.argument_overloads.overloads()) {
            // A new parser for each text keeps its error text tied to that text. It gets the
            // registered type names, so a list that uses a name outside them counts as a failure.
            arglist_parser parser(registry.type_names());
            ++checked;
            if (!parser.parse(text)) {
                const ade_table_entry* parent =
                    entry.parent_index != ADE_NO_INDEX ? &registry.entry(entry.parent_index) : nullptr;
                // Failures are gathered into one string so that a single run shows them all. A
                // member reads as "vector.getMagnitude:" followed by the parser's error; an entry
                // without a parent begins with the dot.
                failures += std::string(parent != nullptr ? parent->display_name() : "") + "." +
                            entry.display_name() + ":\n" + parser.error_text() + "\n";
            }
        }
    }
    // Without this an empty registry would pass, as the loop would have found nothing to fail.
    EXPECT_GT(checked, 0u);
    EXPECT_TRUE(failures.empty()) << failures;
}

namespace {

// The documentation of the object type of that name, with every argument-list
// error its entries' texts gave.
struct TypeDocumentation {
    // Stays null when no type of the name was found, so callers assert on it before they use it or
    // the entry. The element is owned here, while the entry points into the registry.
    std::unique_ptr<scripting::DocumentationElement> element;
    std::vector<std::string> errors;
    const ade_table_entry* entry = nullptr;
};

// Searches the registry for the type and has its entry build the documentation, collecting
// argument-list errors instead of failing on them, so each test decides what to expect.
TypeDocumentation document_type(const char* name)
{
    TypeDocumentation result;
    ade_entry_registry& registry = ade_entry_registry::instance();
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        const ade_table_entry& entry = registry.entry(i);
        // The name alone is not enough: the entry must be a type, not an instanced one, and stand
        // at the top level. The null check comes before the std::string is built, which must not
        // be given a null pointer.
        if (entry.kind == 'o' && !entry.instanced && entry.parent_index == ADE_NO_INDEX && entry.name != nullptr &&
            std::string(entry.name) == name) {
            result.entry = &entry;
            // The callback writes into the local result by reference, so it may be called only
            // while this function runs.
            result.element = entry.to_documentation(
                [&result](const QRT_string& error) { result.errors.push_back(std::string(error.c_str())); });
            break;
        }
    }
    return result;
}

// Keeps the children in the order the documentation holds them, which lets the tests compare order
// and contents in one step.
std::vector<std::string> child_names(const scripting::DocumentationElement& element)
{
    std::vector<std::string> names;
    for (const auto& child : element.children) {
        names.push_back(std::string(child->name.c_str()));
    }
    return names;
}

// The pointer returned belongs to the element, so the caller must keep the TypeDocumentation alive
// while using it. Null means that no child has the name; with several of the same name the first
// is taken.
const scripting::DocumentationElement* child_named(const scripting::DocumentationElement& element,
    const char* name)
{
    for (const auto& child : element.children) {
        if (child->name == name) {
            return child.get();
        }
    }
    return nullptr;
}

} // namespace

// The value types and the media handles as the documentation shows them:
// descriptions, members in their order, and which type runs a destructor.
TEST(ScriptRegistrations, ValueAndMediaTypesDocumentTheirMembersInOrder)
{
    struct Case {
        const char* type;
        const char* description;
        std::vector<std::string> members;
        // Whether the type registers a destructor. Of the types listed here only texture does.
        bool destructor;
    };
    // The member lists are complete and ordered: adding, removing or moving a registration in one
    // of these types means changing its row here too.
    const Case cases[] = {
        {"vector", "Vector object",
            {"__indexer", "__add", "__sub", "__mul", "__div", "__tostring", "getInterpolated", "getOrientation",
                "getMagnitude", "getDistance", "getDistanceSquared", "getDotProduct", "getCrossProduct",
                "getScreenCoords", "getNormalized", "projectOntoPlane", "findNearestPointOnLine", "perturb",
                "randomInCircle", "randomInSphere"},
            false},
        {"orientation", "Orientation matrix object",
            {"__indexer", "__mul", "__tostring", "getInterpolated", "getTranspose", "rotateVector", "unrotateVector",
                "getUvec", "getFvec", "getRvec", "perturb"},
            false},
        {"enumeration", "Enumeration object", {"__newindex", "__tostring", "__eq"}, false},
        {"HudGauge", "HUD Gauge handle", {"Name", "Text", "RenderFunction"}, false},
        {"HudGaugeDrawFunctions",
            "Handle to the rendering functions used for HUD gauges. Do not keep a reference to this since these are "
            "only useful inside the rendering callback of a HUD gauge.",
            {"drawString", "drawLine", "drawCircle", "drawRectangle", "drawImage"}, false},
        {"texture", "Texture handle",
            {"__eq", "__indexer", "isValid", "unload", "destroyRenderTarget", "getFilename", "getWidth", "getHeight",
                "getFPS", "getFramesLeft", "getFrame"},
            true},
        {"display_info", "Ship cockpit display information handle",
            {"getName", "getFileName", "getForegroundFileName", "getBackgroundFileName", "getSize", "getOffset",
                "isValid"},
            false},
        {"display", "Cockpit display handle",
            {"startRendering", "stopRendering", "getBackgroundTexture", "getForegroundTexture", "getSize",
                "getOffset", "isValid"},
            false},
        {"cockpitdisplays", "Array of cockpit display information", {"__len", "__indexer", "isValid"}, false},
        {"displays", "Player cockpit displays array handle", {"__len", "__indexer", "isValid"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeDocumentation doc = document_type(c.type);
        // A missing type ends the test here, before the pointers below are used.
        ASSERT_NE(doc.element, nullptr);
        EXPECT_EQ(doc.element->type, scripting::ElementType::Class);
        EXPECT_EQ(std::string(doc.element->description.c_str()), c.description);
        EXPECT_EQ(child_names(*doc.element), c.members);
        EXPECT_EQ(doc.entry->destructor != nullptr, c.destructor);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(doc.errors.empty()) << doc.errors.front();
        // None of these types derives from another; types with a base are covered by the record
        // and sound test.
        EXPECT_EQ(doc.entry->base_type_index, ADE_NO_INDEX);
    }
}

TEST(ScriptRegistrations, IndexersPairsAndFunctionSignaturesDocumentAsRegistered)
{
    using scripting::ade_type_info_type;
    // Both indexers offer a key by name and a key by number.
    for (const char* type : {"vector", "orientation"}) {
        SCOPED_TRACE(type);
        const TypeDocumentation doc = document_type(type);
        ASSERT_NE(doc.element, nullptr);
        // A dynamic_cast of a null pointer gives null, so the assertion below catches both a
        // missing indexer and one that is documented as something other than a function.
        const auto* indexer =
            dynamic_cast<const scripting::DocumentationElementFunction*>(child_named(*doc.element, "__indexer"));
        ASSERT_NE(indexer, nullptr);
        // The sizes are asserted before the elements are indexed, here and for the parameters. The
        // order of the overloads matters as well: the axis form is registered first, the element
        // form second.
        ASSERT_EQ(indexer->overloads.size(), 2u);
        ASSERT_EQ(indexer->overloads[0].parameters.size(), 1u);
        EXPECT_EQ(std::string(indexer->overloads[0].parameters[0].arg_name.c_str()), "axis");
        ASSERT_EQ(indexer->overloads[1].parameters.size(), 1u);
        EXPECT_EQ(std::string(indexer->overloads[1].parameters[0].arg_name.c_str()), "element");
    }

    // A function that returns more than one value, with the type names of its results in the order
    // they are returned.
    struct Pair {
        const char* type;
        const char* member;
        std::vector<std::string> results;
    };
    const Pair pairs[] = {
        {"vector", "getScreenCoords", {"number", "number"}},
        {"vector", "findNearestPointOnLine", {"vector", "number"}},
        {"display_info", "getSize", {"number", "number"}},
        {"display_info", "getOffset", {"number", "number"}},
        {"display", "getSize", {"number", "number"}},
        {"display", "getOffset", {"number", "number"}},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.type) + "." + p.member);
        const TypeDocumentation doc = document_type(p.type);
        ASSERT_NE(doc.element, nullptr);
        const auto* function =
            dynamic_cast<const scripting::DocumentationElementFunction*>(child_named(*doc.element, p.member));
        ASSERT_NE(function, nullptr);
        // A single return type is no tuple, so its kind is settled before the elements are read.
        // For findNearestPointOnLine they are "vector" and then "number".
        ASSERT_EQ(function->returnType.getType(), ade_type_info_type::Tuple);
        std::vector<std::string> results;
        for (const auto& element : function->returnType.elements()) {
            results.push_back(std::string(element.getIdentifier().c_str()));
        }
        EXPECT_EQ(results, p.results);
    }

    const TypeDocumentation gauge = document_type("HudGauge");
    ASSERT_NE(gauge.element, nullptr);
    const auto* render =
        dynamic_cast<const scripting::DocumentationElementProperty*>(child_named(*gauge.element, "RenderFunction"));
    ASSERT_NE(render, nullptr);
    const std::string signature = "function (HudGaugeDrawFunctions gauge_handle) => void";
    // The whole function signature is held as the name of one simple type, not split into
    // parameters and result. The setter side is plain text, and both must read the same.
    EXPECT_TRUE(render->getterType.isSimple());
    EXPECT_EQ(std::string(render->getterType.getIdentifier().c_str()), signature);
    EXPECT_EQ(std::string(render->setterType.c_str()), signature);
}

// The mission record and sound types: descriptions, bases and members in
// their order, every argument list read without an error.
TEST(ScriptRegistrations, RecordAndSoundTypesDocumentTheirMembersInOrder)
{
    struct Case {
        const char* type;
        const char* description;
        // Null stands for a type without a base, which the documentation shows as an empty
        // superclass name.
        const char* base;
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {"soundentry", "sounds.tbl table entry handle", nullptr,
            {"DefaultVolume", "getFilename", "getDuration", "get3DValues", "isValid"}},
        {"sound", "sound instance handle", nullptr,
            {"Pitch", "getRemainingTime", "setVolume", "setPanning", "setPosition", "rewind", "skip", "isPlaying",
                "stop", "isValid", "isSoundValid"}},
        {"sound3D", "3D sound instance handle", "sound", {"updatePosition"}},
        {"soundfile", "Handle to a sound file", nullptr, {"Duration", "Filename", "play", "unload", "isValid"}},
        {"persona", "Persona handle", nullptr, {"Name", "isValid"}},
        {"message", "Handle to a mission message", nullptr,
            {"Name", "Message", "VoiceFile", "Persona", "getMessage", "isValid"}},
        {"parse_object", "Handle to a parse object", nullptr,
            {"Name", "DisplayName", "Position", "Orientation", "ShipClass", "InitialHull", "InitialShields",
                "MainStatus", "Subsystems", "isPlayerStart"}},
        {"parse_subsystem", "Handle to a parse subsystem", nullptr,
            {"Name", "Damage", "PrimaryBanks", "PrimaryAmmo", "SecondaryBanks", "SecondaryAmmo"}},
        {"LuaSEXP", "Lua SEXP handle", nullptr, {"Action"}},
        {"background_element", "Background element handle", nullptr, {"isValid"}},
        {"fireball", "Fireball handle", "object", {"Class", "RenderType", "TimeElapsed", "TotalTime", "isWarp"}},
        {"fireballclass", "Fireball class handle", nullptr,
            {"__tostring", "__eq", "UniqueID", "Filename", "NumberFrames", "FPS", "isValid", "getTableIndex"}},
        {"timestamp", "A real time time stamp of unspecified precision and resolution.", nullptr, {"__sub"}},
        {"timespan", "A difference between two time stamps", nullptr, {"getSeconds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeDocumentation doc = document_type(c.type);
        ASSERT_NE(doc.element, nullptr);
        EXPECT_EQ(std::string(doc.element->description.c_str()), c.description);
        std::vector<std::string> members = child_names(*doc.element);
        if (std::string(c.type) == "fireball") {
            // The object type's own members come from the object handle.
            members.erase(members.begin(), members.end() - static_cast<std::ptrdiff_t>(c.members.size()));
        }
        EXPECT_EQ(members, c.members);
        EXPECT_TRUE(doc.errors.empty()) << doc.errors.front();
        EXPECT_EQ(doc.entry->destructor, nullptr);
        // The superclass name is a field of the class element only, so the general element has to
        // be cast before it can be read.
        const auto* cls = dynamic_cast<const scripting::DocumentationElementClass*>(doc.element.get());
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(std::string(cls->superClass.c_str()), c.base != nullptr ? c.base : "");
    }

    // get3DValues gives two results, the volume and then the panning.
    const TypeDocumentation entry = document_type("soundentry");
    const auto* values =
        dynamic_cast<const scripting::DocumentationElementFunction*>(child_named(*entry.element, "get3DValues"));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->returnType.getType(), scripting::ade_type_info_type::Tuple);
    // The return text names the volume first, so a change in the order of the results has to be
    // made in that text too.
    ASSERT_EQ(values->returnType.elements().size(), 2u);
    EXPECT_EQ(std::string(values->returnDocumentation.c_str()),
        "The volume and the panning, in that sequence, or both -1 on error");
}

// A positioned sound answers every entry of a plain one; a plain one has no
// updatePosition.
TEST(ScriptRegistrations, PositionedSoundsInheritThePlainSoundsEntries)
{
    lua_State* L = luaL_newstate();
    // The chunk below calls Lua's own type function, which a new state lacks until the standard
    // libraries are opened.
    luaL_openlibs(L);
    ade_install_entries(L);
    // A default sound handle will do, because the test only looks entries up and calls none of
    // them. Each push is taken off the stack again by lua_setglobal, which leaves the stack empty
    // for the chunk.
    ade_args_push(L, "o", l_Sound3D().wrap_value(sound_h()));
    lua_setglobal(L, "positioned");
    ade_args_push(L, "o", l_Sound().wrap_value(sound_h()));
    lua_setglobal(L, "plain");
    ASSERT_EQ(luaL_dostring(L, "return type(positioned.stop), type(positioned.isSoundValid), "
                               "type(positioned.updatePosition), type(plain.stop)"),
        0)
        << lua_tostring(L, -1);
    // With the stack empty before the chunk ran, its four results lie in slots 1 to 4. The first
    // two are entries of the plain sound reached through the positioned one, the third is the
    // positioned type's own.
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_STREQ(lua_tostring(L, slot), "function") << slot;
    }
    lua_close(L);
}
