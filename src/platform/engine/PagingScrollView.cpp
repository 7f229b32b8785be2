/*
 * Slides a strip of pages sideways by easing a fractional position towards a whole target page.
 * Wheel steps, swipes and page calls choose the target; Update then moves the position, and Layout
 * turns it into page offsets every frame. While a finger is down the drag sets the position
 * directly and the easing pauses until release. In endless mode page numbers, positions and
 * distances all wrap around the page count, so the last page neighbours the first.
 */
#include "platform/engine/PagingScrollView.h"

#include <cmath>

#include "platform/engine/GameTime.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/PointerEvent.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
std::function<void()>& MoveHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void PagingScrollView::SetMoveHook(std::function<void()> hook) {
    MoveHook() = std::move(hook);
}

// A positive pageCount wins over the real number of children. A missing view or content gives 0,
// which callers take as no pages.
int PagingScrollView::PageCount() const {
    if (pageCount > 0) return pageCount;
    View* content = GetView() ? GetView()->Find(contentPath) : nullptr;
    return content ? static_cast<int>(content->ChildCount()) : 0;
}

int PagingScrollView::Normal(int page) const {
    const int n = PageCount();
    if (n <= 0) return 0;
    // In C++ the remainder of a negative number is negative, hence the second step: with 5 pages,
    // -1 gives -1, then 4.
    if (endless) return ((page % n) + n) % n;
    return page < 0 ? 0 : (page >= n ? n - 1 : page);
}

// Endless distances end up in [-n/2, n/2): with 5 pages, going from 4 to 0 is -4, then +1, so the
// strip moves one page forward.
float PagingScrollView::Gap(float from, float to) const {
    float d = to - from;
    const int n = PageCount();
    if (endless && n > 0) {
        while (d < -n / 2.0f) d += static_cast<float>(n);
        while (d >= n / 2.0f) d -= static_cast<float>(n);
    }
    return d;
}

float PagingScrollView::Wrap(float position) const {
    const int n = PageCount();
    if (!endless || n <= 0) return position;
    position = std::fmod(position, static_cast<float>(n));
    return position < 0 ? position + static_cast<float>(n) : position;
}

bool PagingScrollView::IsMoving() const {
    return dragging_ || std::fabs(Gap(position_, static_cast<float>(target_))) > 0.001f;
}

void PagingScrollView::Awake() {
    target_ = Normal(startPage);
    position_ = static_cast<float>(target_);
    Layout();
}

void PagingScrollView::SetPage(int page) {
    target_ = Normal(page);
    position_ = static_cast<float>(target_);
    Layout();
}

void PagingScrollView::MoveToPage(int page) {
    if (PageCount() <= 0) return;
    const int next = Normal(page);
    // A request for the page already shown at rest stays silent: no hook and no listener call.
    const bool changed = next != target_ || IsMoving();
    target_ = next;
    if (!changed) return;
    if (MoveHook()) MoveHook()();
    if (listener_) listener_(target_);
}

void PagingScrollView::Layout() {
    View* content = GetView() ? GetView()->Find(contentPath) : nullptr;
    if (!content) return;
    const float width = GetView()->Size().x;
    const int n = static_cast<int>(content->ChildCount());
    for (int i = 0; i < n; ++i) {
        View* page = content->Child(static_cast<size_t>(i));
        // Offset from the view in pages: at position 1.25 and width 400, page 2 sits 0.75 * 400 =
        // 300 to the right.
        float d = static_cast<float>(i) - position_;
        if (endless && n > 0) {
            while (d < -n / 2.0f) d += static_cast<float>(n);
            while (d >= n / 2.0f) d -= static_cast<float>(n);
        }
        RectTransform& r = page->Rect();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.offsetMin = {0, 0};
        r.offsetMax = {0, 0};
        r.localPosition.x = d * width;
    }
}

void PagingScrollView::Update() {
    if (!dragging_) {
        const float gap = Gap(position_, static_cast<float>(target_));
        const float dt = static_cast<float>(GameTime::Main().UnscaledDeltaTime());
        // Exponential easing leaves the same remainder over a given time at any frame rate. At
        // snapSpeed 10, 0.1 s covers about 63% of the gap.
        position_ = Wrap(position_ + gap * (1.0f - std::exp(-snapSpeed * dt)));
        // The easing alone never quite arrives, so the last thousandth is snapped; IsMoving uses
        // the same tolerance.
        if (std::fabs(Gap(position_, static_cast<float>(target_))) < 0.001f)
            position_ = static_cast<float>(target_);
    }
    Layout();
}

bool PagingScrollView::OnPointerWheel(float steps, Vec2) {
    if (PageCount() < 2) return false;
    if (steps > 0)
        Previous();
    else
        Next();
    return true;
}

void PagingScrollView::OnPointerDown(const PointerEvent& e) {
    dragging_ = true;
    dragStartX_ = e.canvas.x;
    dragStartPosition_ = position_;
}

void PagingScrollView::OnPointerDrag(const PointerEvent& e) {
    if (!dragging_) return;
    const float width = GetView()->Size().x * GetView()->LocalToCanvas().ScaleFactors().x;
    if (width <= 0) return;
    position_ = Wrap(dragStartPosition_ - (e.canvas.x - dragStartX_) / width);
    const int n = PageCount();
    // The ends give by 0.3 page: three pages allow -0.3 to 2.3.
    if (!endless && n > 0) position_ = std::fmax(-0.3f, std::fmin(position_, n - 1 + 0.3f));
}

void PagingScrollView::OnPointerUp(const PointerEvent&, bool) {
    if (!dragging_) return;
    dragging_ = false;
    // A swipe of a fifth of a page is enough to turn it.
    const float moved = Gap(dragStartPosition_, position_);
    const int from = static_cast<int>(std::lround(dragStartPosition_));
    int page = from;
    // However long the drag, it turns at most one page from where it began; shorter ones settle
    // back.
    if (moved > 0.2f) page = from + 1;
    if (moved < -0.2f) page = from - 1;
    const int next = Normal(page);
    target_ = next;
    if (MoveHook()) MoveHook()();
    if (listener_) listener_(target_);
}

bool PagingScrollView::Configure(const nlohmann::json& p, std::string& error) {
    // The chain stops at the first property that fails, leaving earlier ones already applied.
    return JsonProps::Text(p, "content", contentPath, error) &&
           JsonProps::Int(p, "startPage", startPage, error) &&
           JsonProps::Bool(p, "endless", endless, error) &&
           JsonProps::Int(p, "pageCount", pageCount, error) &&
           JsonProps::Number(p, "snapSpeed", snapSpeed, error);
}

}  // namespace twinsight
