/*
 * Turns JSON view descriptions into live View trees in four steps: load, build, bind, wake.
 * LoadFile parses a file and keeps it in cache_; Build recurses through the JSON and creates views
 * whose components are still asleep; BindTree walks the same JSON beside the finished tree and
 * lets components bind their fields; FromJson wakes the tree last, if asked to. The two walks pair
 * JSON entries with views and components by index, so whatever Build skips or replaces, BindTree
 * has to count the same way. A nested template is built and bound inside Build, from its cached
 * JSON or from a copy changed by overrides.
 */
#include "platform/engine/Templates.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/BuiltinComponents.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Resources.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
// Build counts levels of plain children as well as nested templates. The root is 0, so depth 64
// still builds and 65 is refused; the error message there spells out the 64.
constexpr int kMaxDepth = 64;  // nested templates that include each other

// A missing key succeeds and leaves `out` as it was, so a partial rect can be laid over values
// already set; only a malformed value fails.
bool ReadVec2(const nlohmann::json& rect, const char* key, Vec2& out, std::string& error) {
    auto it = rect.find(key);
    if (it == rect.end()) return true;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        error = std::string("rect.") + key + " must be [x, y]";
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

// Writes straight into `r`, so keys read before a bad one stay applied after a failure. Later
// steps overwrite earlier ones: "stretch" is a base that explicit anchors and offsets refine, and
// "anchor" wins over "anchorMin" and "anchorMax".
bool ReadRect(const nlohmann::json& rect, RectTransform& r, std::string& error) {
    if (!rect.is_object()) {
        error = "rect must be an object";
        return false;
    }
    if (rect.value("stretch", false)) r.Stretch();
    if (!ReadVec2(rect, "anchorMin", r.anchorMin, error) ||
        !ReadVec2(rect, "anchorMax", r.anchorMax, error) ||
        !ReadVec2(rect, "pivot", r.pivot, error) ||
        !ReadVec2(rect, "offsetMin", r.offsetMin, error) ||
        !ReadVec2(rect, "offsetMax", r.offsetMax, error) ||
        !ReadVec2(rect, "scale", r.localScale, error))
        return false;
    if (auto it = rect.find("anchor"); it != rect.end()) {
        Vec2 a;
        if (!ReadVec2(rect, "anchor", a, error)) return false;
        r.anchorMin = r.anchorMax = a;
    }
    // Comes after anchors, pivot and offsets, so SetSize works on their final values and no offset
    // key overwrites its result.
    if (rect.contains("size")) {
        Vec2 size;
        if (!ReadVec2(rect, "size", size, error)) return false;
        r.SetSize(size);
    }
    if (auto it = rect.find("position"); it != rect.end()) {
        if (!it->is_array() || (it->size() != 2 && it->size() != 3)) {
            error = "rect.position must be [x, y] or [x, y, z]";
            return false;
        }
        for (const auto& v : *it)
            if (!v.is_number()) {
                error = "rect.position must hold numbers";
                return false;
            }
        // Two numbers set z to 0 instead of keeping it: [10, 20] over (1, 2, 5) gives (10, 20, 0).
        r.localPosition = {(*it)[0].get<float>(), (*it)[1].get<float>(),
                           it->size() == 3 ? (*it)[2].get<float>() : 0.0f};
    }
    if (auto it = rect.find("rotation"); it != rect.end()) {
        if (!it->is_number()) {
            error = "rect.rotation must be a number";
            return false;
        }
        r.localRotation = it->get<float>();
    }
    return true;
}

// The view of `root` at `path` ("Panel/Title", "" for the root itself),
// following children by name; nullptr when there is none.
nlohmann::json* ViewAt(nlohmann::json& root, const std::string& path) {
    nlohmann::json* node = &root;
    size_t start = 0;
    // For "Panel/Title" the first round cuts at 5, takes "Panel" and moves start to 6; the second
    // finds no slash, so min() turns npos into the length 11, and start becomes 12, which ends the
    // loop.
    while (start < path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        start = slash + 1;
        auto kids = node->find("children");
        // The children of a nested template are in its own file, not in this JSON. The referring
        // view itself can still be reached, as the test is made only when stepping below it.
        if (node->contains("template") || kids == node->end() || !kids->is_array()) return nullptr;
        nlohmann::json* next = nullptr;
        for (auto& kid : *kids)
            if (kid.is_object() && kid.value("name", std::string()) == name) {
                next = &kid;
                break;
            }
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

// Writes one override into `view`: "rect" and each component's properties
// (by type, {"Text": {"fontSize": 20}}) key by key, "name", "tag" and
// "active" whole.
std::string OverrideView(nlohmann::json& view, const nlohmann::json& change) {
    // Edits JSON before any view is built from it. An error midway leaves the keys already handled
    // in place.
    if (!change.is_object()) return "must be an object";
    for (const auto& [key, value] : change.items()) {
        if (key == "name" || key == "tag" || key == "active") {
            view[key] = value;
        } else if (key == "rect") {
            if (!value.is_object() || (view.contains("rect") && !view["rect"].is_object()))
                return "rect must be an object";
            for (const auto& [field, v] : value.items()) view["rect"][field] = v;
        } else if (key == "components") {
            if (!value.is_object()) return "components must map a component type to properties";
            for (const auto& [type, properties] : value.items()) {
                if (!properties.is_object() || properties.contains("type"))
                    return type + ": properties must be an object without \"type\"";
                nlohmann::json* target = nullptr;
                int matches = 0;
                if (auto comps = view.find("components"); comps != view.end() && comps->is_array())
                    for (auto& c : *comps)
                        if (c.is_object() && c.value("type", std::string()) == type) {
                            target = &c;
                            ++matches;
                        }
                // With two Text components the type alone cannot tell which one is meant, and with
                // none there is nothing to change.
                if (matches != 1)
                    return "the view holds " + std::to_string(matches) + " components of type " +
                           type + ", not one";
                // A property's value is replaced whole: overriding "fields" with one entry drops
                // the entries the template had there.
                for (const auto& [field, v] : properties.items()) (*target)[field] = v;
            }
        } else {
            return "\"" + key + "\" cannot be overridden";
        }
    }
    return "";
}

// Applies a nested template's "overrides" to its copy `inner`.
void ApplyOverrides(nlohmann::json& inner, const nlohmann::json& overrides,
                    const std::string& source, std::vector<std::string>& errors) {
    if (!overrides.is_object()) {
        errors.push_back("Template " + source +
                         ": \"overrides\" must map view paths to what changes");
        return;
    }
    // A failing entry is reported and the next still applies. Paths are looked up in the copy as
    // changed so far, so entries after a rename see the new name.
    for (const auto& [path, change] : overrides.items()) {
        nlohmann::json* view = ViewAt(inner, path);
        const std::string error =
            view ? OverrideView(*view, change) : "no view at this path of the template";
        if (!error.empty())
            errors.push_back("Template " + source + ": override \"" + path + "\": " + error);
    }
}

}  // namespace

// Created on first use, which lets TS_REGISTER_COMPONENT run from static initializers of other
// source files in whatever order they come.
Templates& Templates::Main() {
    static Templates instance;
    return instance;
}

// Passes *this because Main() is still initializing its static instance here; calling Main() again
// would re-enter that initialization.
Templates::Templates() {
    RegisterBuiltinComponents(*this);
}

// Registering a name again replaces its earlier factory.
void Templates::Register(const std::string& type, Factory factory) {
    factories_[type] = std::move(factory);
}

bool Templates::IsRegistered(const std::string& type) const {
    return factories_.count(type) > 0;
}

std::vector<std::string> Templates::RegisteredTypes() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories_) out.push_back(name);
    return out;
}

bool Templates::Exists(const std::string& path) const {
    return Resources::Main().Find(path, {".json"}).has_value();
}

// The returned pointer leads into cache_ and is valid until ClearCache. Inserting into a std::map
// does not move its elements, so Build can go on reading one template while nested ones are added.
// Failures are not cached and are tried again.
const nlohmann::json* Templates::LoadFile(const std::string& path, std::string& error) {
    auto cached = cache_.find(path);
    if (cached != cache_.end()) return &cached->second;
    auto file = Resources::Main().Find(path, {".json"});
    if (!file) {
        error = "Template not found: " + path + " (looked for " +
                Resources::Main().Describe(path, {".json"}) + ")";
        return nullptr;
    }
    std::ifstream in(*file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error gives a discarded value. A file that cannot be
    // opened yields empty text and is refused here too.
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        error = "Template " + path + " refused: " + file->string() + " is not valid JSON";
        return nullptr;
    }
    if (!parsed.is_object()) {
        error = "Template " + path + " refused: " + file->string() + " must hold one view object";
        return nullptr;
    }
    return &cache_.emplace(path, std::move(parsed)).first->second;
}

std::unique_ptr<View> Templates::Instantiate(const std::string& path,
                                             std::vector<std::string>* errors, bool wake) {
    std::string error;
    const nlohmann::json* node = LoadFile(path, error);
    if (!node) {
        Log::Error(error);
        if (errors) errors->push_back(error);
        return nullptr;
    }
    return FromJson(*node, path, errors, wake);
}

std::unique_ptr<View> Templates::FromJson(const nlohmann::json& node, const std::string& source,
                                          std::vector<std::string>* errors, bool wake) {
    std::vector<std::string> local;
    std::vector<std::string>& list = errors ? *errors : local;
    // The caller's list may hold errors from earlier calls; with 3 in it, logging starts at index
    // 3 and does not repeat them.
    const size_t before = list.size();
    std::unique_ptr<View> view = Build(node, source, 0, list);
    if (view) {
        // Binding waits for the whole tree, since a field may name a view built after its
        // component. Waking waits for binding, so components wake after their Bind has run.
        BindTree(*view, node, source, list);
        if (wake) view->Wake();
    }
    for (size_t i = before; i < list.size(); ++i) Log::Error(list[i]);
    return view;
}

std::unique_ptr<View> Templates::Build(const nlohmann::json& node, const std::string& source,
                                       int depth, std::vector<std::string>& errors) {
    if (depth > kMaxDepth) {
        errors.push_back("Template " + source + " refused: nested more than 64 levels deep");
        return nullptr;
    }
    if (!node.is_object()) {
        errors.push_back("Template " + source + " refused: a view must be a JSON object");
        return nullptr;
    }
    if (auto nested = node.find("template"); nested != node.end()) {
        if (!nested->is_string()) {
            errors.push_back("Template " + source + ": \"template\" must be a resource path");
            return nullptr;
        }
        std::string error;
        const nlohmann::json* inner = LoadFile(nested->get<std::string>(), error);
        if (!inner) {
            errors.push_back(error);
            return nullptr;
        }
        // Overrides go into a copy because later instances share the cached JSON. It is declared
        // outside the block, as `inner` points to it through the Build and BindTree calls below.
        nlohmann::json patched;
        if (auto overrides = node.find("overrides"); overrides != node.end()) {
            patched = *inner;
            ApplyOverrides(patched, *overrides, source, errors);
            inner = &patched;
        }
        std::unique_ptr<View> view = Build(*inner, nested->get<std::string>(), depth + 1, errors);
        if (view) {
            // Bound here, where the JSON the views were built from is at hand, overrides included;
            // the outer BindTree stops at a "template" node.
            BindTree(*view, *inner, nested->get<std::string>(), errors);
            if (node.contains("name") && node["name"].is_string())
                view->SetName(node["name"].get<std::string>());
            if (node.contains("rect")) {
                std::string rectError;
                // Read over the rect the template set, so {"position": [10, 20]} moves the view
                // and keeps its anchors.
                if (!ReadRect(node["rect"], view->Rect(), rectError))
                    errors.push_back("Template " + source + ": " + rectError);
            }
            if (node.contains("active") && node["active"].is_boolean())
                view->SetActive(node["active"].get<bool>());
        }
        return view;
    }
    auto view = std::make_unique<View>(node.value("name", std::string("View")));
    const std::string where = source + " [" + view->Name() + "]";
    if (auto tag = node.find("tag"); tag != node.end() && tag->is_string())
        view->SetTag(tag->get<std::string>());
    if (auto rect = node.find("rect"); rect != node.end()) {
        std::string error;
        if (!ReadRect(*rect, view->Rect(), error))
            errors.push_back("Template " + where + ": " + error);
    }
    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) {
            errors.push_back("Template " + where + ": \"components\" must be a list");
        } else {
            for (const auto& c : *comps) {
                const std::string type =
                    c.is_object() ? c.value("type", std::string()) : std::string();
                auto factory = factories_.find(type);
                if (factory == factories_.end()) {
                    errors.push_back("Template " + where + ": unknown component type \"" + type +
                                     "\"");
                    continue;
                }
                std::unique_ptr<Component> component = factory->second();
                std::string error;
                // A component that fails to configure is still added; leaving it out would shift
                // the indices BindTree counts by.
                if (!component->Configure(c, error))
                    errors.push_back("Template " + where + ": " + type + ": " + error);
                view->AddComponentAsleep(std::move(component));
            }
        }
    }
    if (auto kids = node.find("children"); kids != node.end()) {
        if (!kids->is_array()) {
            errors.push_back("Template " + where + ": \"children\" must be a list");
        } else {
            for (const auto& k : *kids) {
                auto child = Build(k, source, depth + 1, errors);
                // A child that cannot be built leaves an empty stand-in, so the
                // rest of the tree keeps its shape and its paths.
                if (!child)
                    child = std::make_unique<View>(
                        k.is_object() ? k.value("name", std::string("View")) : std::string("View"));
                view->AddChild(std::move(child));
            }
        }
    }
    // Set last, so that the children are added to an active parent and only
    // the whole tree goes inactive.
    if (auto active = node.find("active"); active != node.end() && active->is_boolean())
        view->SetActive(active->get<bool>());
    return view;
}

void Templates::BindTree(View& view, const nlohmann::json& node, const std::string& source,
                         std::vector<std::string>& errors) {
    if (!node.is_object() || node.contains("template")) return;  // nested ones bound when built
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        size_t index = 0;
        for (const auto& c : *comps) {
            const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
            // For an Image, an unregistered type and a Text, the view holds two components: Image
            // has index 0, the middle entry is passed over uncounted, and Text has index 1.
            if (!factories_.count(type)) continue;
            Component* component = view.ComponentAt(index++);
            if (!component) break;
            // Components without "fields" are bound too, with this empty object. Being a named
            // object, it lets the choice below yield a reference without copying JSON.
            static const nlohmann::json kNone = nlohmann::json::object();
            auto fields = c.find("fields");
            FieldBinder binder(view, fields != c.end() ? *fields : kNone, source + " " + type,
                               errors);
            component->Bind(binder);
        }
    }
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array()) {
        size_t index = 0;
        for (const auto& k : *kids) {
            View* child = view.Child(index++);
            if (!child) break;
            BindTree(*child, k, source, errors);
        }
    }
}

}  // namespace twinsight
