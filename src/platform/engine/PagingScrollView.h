#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class View;

// A horizontal strip of pages (the children of the child at `contentPath`,
// each as wide as the view) that snaps to whole pages. It starts on
// `startPage`, moves by Next/Previous/MoveToPage or by a swipe, and tells
// its listener which page it is moving to when a move begins. An endless
// strip wraps around `pageCount` pages (the content then holds that many
// pages and the neighbours of the last page are the first ones again).
// Template properties: {"type": "PagingScrollView", "content": "Content",
// "startPage": 0, "endless": false, "pageCount": 0, "snapSpeed": 10}.
class PagingScrollView : public Component {
  public:
    std::string TypeName() const override { return "PagingScrollView"; }

    std::string contentPath = "Content";
    int startPage = 0;
    bool endless = false;
    int pageCount = 0;        // 0: the number of content children
    float snapSpeed = 10.0f;  // how fast a page settles (1/s)

    int PageCount() const;
    // The page the strip is at or moving to.
    int CurrentPage() const { return target_; }
    // Where the strip is now, in pages (fractions while moving).
    float Position() const { return position_; }
    bool IsMoving() const;
    void Next() { MoveToPage(target_ + 1); }
    void Previous() { MoveToPage(target_ - 1); }
    // Out-of-range pages are clamped (wrapped when endless).
    void MoveToPage(int page);
    // Jumps without moving there.
    void SetPage(int page);
    void OnMovingToPage(std::function<void(int)> listener) { listener_ = std::move(listener); }
    // Process-wide hook for every page move (the swipe sound).
    static void SetMoveHook(std::function<void()> hook);

    bool IsPointerTarget() const override { return true; }
    bool ClipsChildren() const override { return true; }
    bool HandlesPointer() const override { return true; }
    bool WantsDrag() const override { return true; }
    // A wheel step up goes to the page before, down to the page after.
    bool OnPointerWheel(float steps, Vec2 canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool inside) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    int Normal(int page) const;
    // Signed distance in pages (the short way round when endless).
    float Gap(float from, float to) const;
    float Wrap(float position) const;
    void Layout();
    float position_ = 0.0f;
    int target_ = 0;
    bool dragging_ = false;
    float dragStartX_ = 0.0f;
    float dragStartPosition_ = 0.0f;
    std::function<void(int)> listener_;
};

}  // namespace twinsight
