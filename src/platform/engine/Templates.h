#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace twinsight {

class Component;
class View;

// View templates: JSON files under the resources at their resource paths
// ("Prefabs/ui/PopupError/PopupError" is PopupError.json there). A
// template is one view object:
//   {"name": "...", "tag": "...", "active": true,
//    "rect": {"anchorMin": [x, y], "anchorMax": [x, y], "offsetMin": [x, y],
//             "offsetMax": [x, y], "pivot": [x, y], "size": [w, h],
//             "stretch": true, "position": [x, y, z], "scale": [x, y],
//             "rotation": degrees},
//    "components": [{"type": "Image", ...properties...},
//                   {"type": "PopupShop", "fields": {"title": "Panel/Title"}}],
//    "children": [ ...view objects... ],
//    "template": "Prefabs/..."}   (instead of the rest: a nested template)
// A nested template may be given another "name", "rect" (key by key) and
// "active", and "overrides": changes to views inside it by their path,
//   {"template": "Prefabs/play/PlayScreen", "name": "padView",
//    "overrides": {"Sides/LeftSide": {"rect": {"size": [486, 364]}},
//                  "Counter/Round": {"components": {"Text": {"fontSize": 20}}}}}
// where "rect" and each component's properties (the view's one component of
// that type) change key by key and "name", "tag", "active" whole; a path
// that names no view (or one inside a template nested deeper) is an error.
// Component types are registered by name; the engine registers its
// built-in ones, game code registers its components (TS_REGISTER_COMPONENT).
class Templates {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static Templates& Main();

    void Register(const std::string& type, Factory factory);
    bool IsRegistered(const std::string& type) const;
    std::vector<std::string> RegisteredTypes() const;

    // Builds the template at `path`, binds every game component's fields and
    // wakes the tree. Returns nullptr — with the reason logged and added to
    // `errors` — when the file is missing or is not a valid template.
    // Problems inside a valid template (an unknown component type, a field
    // that does not bind, a bad property) are logged and added to `errors`
    // while the rest of the tree is still built.
    // With `wake` false the caller wakes the tree (View::Wake) once it has
    // put it in place.
    std::unique_ptr<View> Instantiate(const std::string& path,
                                      std::vector<std::string>* errors = nullptr, bool wake = true);
    // The same from a JSON value (tests, code-built views); `source` names it
    // in messages.
    std::unique_ptr<View> FromJson(const nlohmann::json& node, const std::string& source,
                                   std::vector<std::string>* errors = nullptr, bool wake = true);
    // Whether a template file exists at `path`.
    bool Exists(const std::string& path) const;
    // Forgets parsed files (after template files changed on disk).
    void ClearCache() { cache_.clear(); }

  private:
    Templates();
    const nlohmann::json* LoadFile(const std::string& path, std::string& error);
    std::unique_ptr<View> Build(const nlohmann::json& node, const std::string& source, int depth,
                                std::vector<std::string>& errors);
    void BindTree(View& view, const nlohmann::json& node, const std::string& source,
                  std::vector<std::string>& errors);

    std::map<std::string, Factory> factories_;
    std::map<std::string, nlohmann::json> cache_;
};

// Registers a component type for templates when its object file is linked.
#define TS_REGISTER_COMPONENT(Type)                                                              \
    namespace {                                                                                  \
    const bool ts_registered_##Type = [] {                                                       \
        ::twinsight::Templates::Main().Register(#Type, [] { return std::make_unique<Type>(); }); \
        return true;                                                                             \
    }();                                                                                         \
    }

}  // namespace twinsight
