/*
 * Multiplies the clamped alphas of the enabled groups from a view up through its parents, so 0.5
 * inside 0.5 gives 0.25 and a view without groups gives 1.
 */
#include "platform/engine/GroupAlpha.h"

#include <algorithm>

#include "platform/engine/JsonProps.h"
#include "platform/engine/View.h"

namespace twinsight {

float GroupAlpha::Effective(const View* view) {
    float alpha = 1.0f;
    for (const View* v = view; v; v = v->Parent())
        if (const GroupAlpha* g = v->GetComponent<GroupAlpha>(); g && g->Enabled())
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    return alpha;
}

bool GroupAlpha::Configure(const nlohmann::json& p, std::string& error) {
    return JsonProps::Number(p, "alpha", alpha, error) &&
           JsonProps::Bool(p, "interactable", interactable, error);
}

}  // namespace twinsight
