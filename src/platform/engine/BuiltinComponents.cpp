/*
 * Fills a template registry with one factory for each component type listed here, keyed by the
 * name that templates give as "type". Each factory call makes a new component with its default
 * values.
 */
#include "platform/engine/BuiltinComponents.h"

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/GridLayoutGroup.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/HoleMask.h"
#include "platform/engine/HorizontalLayoutGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/Mask.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/VerticalLayoutGroup.h"

namespace twinsight {

namespace {
// T must be default-constructible. The lambda captures nothing, as the type is fixed at compile
// time, so the factory can be kept after this call returns.
template <class T>
void Add(Templates& t, const char* name) {
    t.Register(name, [] { return std::make_unique<T>(); });
}
}  // namespace

// The names are part of the template format: {"type": "Animator"} finds its factory by this exact
// string, so changing one breaks the templates that use it. A new built-in type needs its own line
// here.
void RegisterBuiltinComponents(Templates& t) {
    Add<Image>(t, "Image");
    Add<Text>(t, "Text");
    Add<Button>(t, "Button");
    Add<Slider>(t, "Slider");
    Add<ScrollView>(t, "ScrollView");
    Add<PagingScrollView>(t, "PagingScrollView");
    Add<Gradient>(t, "Gradient");
    Add<InputField>(t, "InputField");
    Add<ParticleEmitter>(t, "ParticleEmitter");
    Add<Animator>(t, "Animator");
    Add<AudioSource>(t, "AudioSource");
    Add<Mask>(t, "Mask");
    Add<HoleMask>(t, "HoleMask");
    Add<GroupAlpha>(t, "GroupAlpha");
    Add<VerticalLayoutGroup>(t, "VerticalLayoutGroup");
    Add<HorizontalLayoutGroup>(t, "HorizontalLayoutGroup");
    Add<GridLayoutGroup>(t, "GridLayoutGroup");
    Add<LayoutElement>(t, "LayoutElement");
}

}  // namespace twinsight
