#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/View.h"

namespace twinsight {

// Binds a game component's fields to views of its template. A component
// lists its fields in Bind(); the template names a child path for each under
// "fields" (relative to the component's view; "" or "." is the view itself).
// A field of a view type receives the view; a field of a component type
// receives that component of the view. Whatever does not bind is written to
// the error list, which the template loader logs and tests check.
class FieldBinder {
  public:
    FieldBinder(View& view, const nlohmann::json& fields, std::string owner,
                std::vector<std::string>& errors)
        : view_(view), fields_(fields), owner_(std::move(owner)), errors_(errors) {}

    template <class T>
    void Bind(const std::string& field, T*& slot) {
        declared_.push_back(field);
        View* target = Resolve(field);
        if (!target) return;
        if constexpr (std::is_same_v<T, View>) {
            slot = target;
        } else {
            slot = target->GetComponent<T>();
            if (!slot) Fail(field, "the view at \"" + PathOf(field) + "\" has no such component");
        }
    }
    // A list of paths (a JSON array) into a list of views or components.
    template <class T>
    void BindList(const std::string& field, std::vector<T*>& slots) {
        declared_.push_back(field);
        slots.clear();
        auto it = fields_.is_object() ? fields_.find(field) : fields_.end();
        if (it == fields_.end() || !it->is_array()) {
            Fail(field, "no list of paths given");
            return;
        }
        for (const auto& entry : *it) {
            View* target =
                entry.is_string() ? view_.Find(Normal(entry.get<std::string>())) : nullptr;
            T* value = nullptr;
            if constexpr (std::is_same_v<T, View>) {
                value = target;
            } else {
                value = target ? target->GetComponent<T>() : nullptr;
            }
            if (!value) {
                Fail(field, "entry " + entry.dump() + " does not bind");
                continue;
            }
            slots.push_back(value);
        }
    }
    // The names Bind was called with, in order.
    const std::vector<std::string>& Declared() const { return declared_; }

  private:
    static std::string Normal(std::string path) { return path == "." ? "" : path; }
    std::string PathOf(const std::string& field) const {
        auto it = fields_.is_object() ? fields_.find(field) : fields_.end();
        return it != fields_.end() && it->is_string() ? it->get<std::string>() : "";
    }
    View* Resolve(const std::string& field) {
        auto it = fields_.is_object() ? fields_.find(field) : fields_.end();
        if (it == fields_.end() || !it->is_string()) {
            Fail(field, "no path given");
            return nullptr;
        }
        View* target = view_.Find(Normal(it->get<std::string>()));
        if (!target) Fail(field, "no view at \"" + it->get<std::string>() + "\"");
        return target;
    }
    void Fail(const std::string& field, const std::string& why) {
        errors_.push_back(owner_ + "." + field + ": " + why);
    }

    View& view_;
    const nlohmann::json& fields_;
    std::string owner_;
    std::vector<std::string>& errors_;
    std::vector<std::string> declared_;
};

}  // namespace twinsight
