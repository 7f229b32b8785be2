#include "ui/PopupsManager.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/PopupRequest.h"
#include "platform/engine/FitToCanvas.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "ui/PopupBase.h"

namespace twinsight {

namespace {
const char* const kNames[PopupsManager::kTypeCount] = {
#define TS_POPUP_TYPE_NAME(name) #name,
    TS_POPUP_TYPES(TS_POPUP_TYPE_NAME)
#undef TS_POPUP_TYPE_NAME
};

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The rules below the popup layer ask for dialogs by type name.
const bool kOpensRequestedPopups = [] {
    PopupRequest::SetOpener([](const std::string& type, const nlohmann::json& data) {
        const std::optional<PopupsManager::Type> parsed = PopupsManager::Parse(type);
        if (!parsed) {
            Log::Error("popup request of an unknown type: " + type);
            return false;
        }
        return PopupsManager::ShowPopup(*parsed, data) != nullptr;
    });
    return true;
}();

void ScheduleRemoval(View* popup, float delay) {
    if (auto* base = popup->GetComponent<PopupBase>()) {
        base->onDestroiDelegate = [base] {
            base->onDestroiDelegate = nullptr;
            PopupsManager::SortOrder();
        };
    }
    View::Destroy(popup, delay);
}
}  // namespace

std::string PopupsManager::Name(Type type) {
    const int v = static_cast<int>(type);
    return v >= 0 && v < kTypeCount ? kNames[v] : "";
}

std::optional<PopupsManager::Type> PopupsManager::Parse(const std::string& text) {
    if (!text.empty() &&
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        if (text.size() > 3) return std::nullopt;
        const int v = std::stoi(text);
        if (v < kTypeCount) return static_cast<Type>(v);
        return std::nullopt;
    }
    const std::string wanted = Lower(text);
    for (int i = 0; i < kTypeCount; ++i)
        if (Lower(kNames[i]) == wanted) return static_cast<Type>(i);
    return std::nullopt;
}

const std::vector<std::string>& PopupsManager::TemplateFolders() {
    // The screen kit's folder and those of the features with popups.
    static const std::vector<std::string> folders = {
        "ui", "play/popups", "play/tutorial", "map", "settings", "shop", "daily",
    };
    return folders;
}

std::string PopupsManager::GetUrl(Type type) {
    const std::string name = Name(type);
    if (name.empty()) return "";
    for (const std::string& folder : TemplateFolders()) {
        std::string url = "Prefabs/" + folder + "/" + name + "/" + name;
        if (Templates::Main().Exists(url)) return url;
    }
    return "";
}

View* PopupsManager::Layer() {
    return Scenes::Main().FindWithTag("popups");
}

View* PopupsManager::ShowPopup(Type type, const nlohmann::json& data) {
    View* layer = Layer();
    if (!layer) return nullptr;
    // The stack holds a type once: a second prize popup beside the first
    // (a tap on the map's panel and the map's own check in the same
    // second) would claim one prize twice, and no chain of dialogs needs
    // two of a kind.
    if (PopupShowed(type)) {
        Log::Info("popup " + Name(type) + " is up already; not opened again");
        return nullptr;
    }
    const std::string url = GetUrl(type);
    if (url.empty()) {
        std::string folders;
        for (const std::string& folder : TemplateFolders())
            folders += (folders.empty() ? "" : ", ") + folder;
        Log::Error("Popup template not found: no Prefabs/<folder>/" + Name(type) + "/" +
                   Name(type) + " in any popup folder (" + folders + ")");
        return nullptr;
    }
    std::unique_ptr<View> instance = Templates::Main().Instantiate(url, nullptr, false);
    if (!instance) return nullptr;  // refused; the loader logged why
    instance->SetName(Name(type));
    View* popup = layer->AddChild(std::move(instance));
    // Woken where it lands: Awake/OnEnable run in the tree, before Init.
    popup->Wake();
    // Every dialog's panel stays on the screen, a near-square one too.
    if (View* panel = popup->Find("Panel"); panel && !panel->GetComponent<FitToCanvas>())
        panel->AddComponent<FitToCanvas>();
    if (auto* base = popup->GetComponent<PopupBase>()) base->Init(data);
    SortOrder();
    return popup;
}

void PopupsManager::SortOrder() {
    View* layer = Layer();
    if (!layer) return;
    int top = 0;
    for (size_t i = 0; i < layer->ChildCount(); ++i) {
        auto* base = layer->Child(i)->GetComponent<PopupBase>();
        if (base && !base->removed) top = static_cast<int>(i);
    }
    // Parked children move right by the layer's width and 1000 units more,
    // so none of them reaches into the screen however wide the canvas is,
    // and they are hidden: not drawn, no taps, though they keep running.
    const Vec2 parked{layer->Size().x + 1000.0f, 0};
    for (size_t i = 0; i < layer->ChildCount(); ++i) {
        View* child = layer->Child(i);
        const bool onTop = static_cast<int>(i) == top;
        RectTransform& r = child->Rect();
        r.offsetMin = onTop ? Vec2{0, 0} : parked;
        r.offsetMax = r.offsetMin;
        child->SetHidden(!onTop);
    }
}

void PopupsManager::RemovePopup(View* popup, float delay) {
    if (popup) ScheduleRemoval(popup, delay);
}

void PopupsManager::RemovePopup(Type type, float delay) {
    View* layer = Layer();
    if (!layer) return;
    const std::string name = Name(type);
    for (size_t i = 0; i < layer->ChildCount(); ++i) {
        View* child = layer->Child(i);
        if (child->Name() == name && child->GetComponent<PopupBase>())
            ScheduleRemoval(child, delay);
    }
}

bool PopupsManager::PopupShowed(Type type) {
    View* layer = Layer();
    if (!layer) return false;
    const std::string name = Name(type);
    for (size_t i = 0; i < layer->ChildCount(); ++i) {
        View* child = layer->Child(i);
        if (child->Name() == name && child->GetComponent<PopupBase>()) return true;
    }
    return false;
}

}  // namespace twinsight

namespace twinsight {

bool PopupsManager::AnyPopupShowed() {
    View* layer = Layer();
    if (!layer) return false;
    for (size_t i = 0; i < layer->ChildCount(); ++i)
        if (layer->Child(i)->GetComponent<PopupBase>()) return true;
    return false;
}

}  // namespace twinsight
