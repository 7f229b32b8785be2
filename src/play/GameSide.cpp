/*
 * Shows one picture of a level and turns taps on it into finds or misses. OpenCards starts a
 * routine that reads the level data and the picture path while the card turns; the animator's
 * "mid" event then swaps the texture and its "end" event lays the zones. Until that end, flipping_
 * keeps taps from counting. Update feeds CheckTouch, at once on an unzoomed picture and after a
 * delay on a zoomed one. The round and level shown are kept apart from the game's own, which may
 * move on first.
 */
#include "play/GameSide.h"

#include <algorithm>

#include "content/LevelData.h"
#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/LevelDataFile.h"
#include "platform/engine/Animator.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/Vibration.h"
#include "platform/engine/View.h"
#include "platform/render/ImageFile.h"
#include "platform/services/Log.h"
#include "play/DifferenceShape.h"
#include "play/PictureZoom.h"
#include "play/tutorial/PopupTutorialRadar.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameSide)

namespace {

constexpr const char* kZoneTemplate = "Prefabs/play/DifferenceShape";
constexpr const char* kFlip = "circle";
constexpr float kMissSize = 30.0f;
// A press that moves further than this (canvas units) is a drag, not a tap.
constexpr float kTapSlop = 12.0f;
// How long a zoomed tap waits for a second tap that would make it a double tap.
constexpr double kDoubleTapWait = 0.36;

void WarnUnreadable(const std::string& path, const std::string& error) {
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    Log::Warn("Failed To Load Data from: " + shown);
    Log::Warn("Error: " + error);
}

// A missing key gives 0, so an entry without a size makes a zone of no extent.
float Number(const nlohmann::json& object, const char* key) {
    return Utils::GetValueFloat(object, key, 0.0f);
}

}  // namespace

void GameSide::Bind(FieldBinder& binder) {
    binder.Bind("image", image);
}

void GameSide::Awake() {
    if (Animator* animator = GetView()->GetComponent<Animator>()) {
        animator->AddListener([this](const std::string& animation, const std::string& event) {
            if (animation == kFlip) OnFlip(event);
        });
    }
    imageTexture = kCardBack;
    ShowTexture();
}

bool GameSide::IsLeft() const {
    return GetView()->Tag() == kLeftTag;
}

std::string GameSide::PicturePath() const {
    const Game* game = App::Instance().GetMyGame();
    if (!game) return "";
    std::string data = LevelDataFile::FullPath(*game, game->currentRound, game->currentLevel);
    // Both pictures lie beside the data file: for data at "a/b/level.json" the left side gets
    // "a/b/1.jpg" and the right side "a/b/2.jpg".
    const std::string folder = std::filesystem::path(data).parent_path().string();
    return folder + "/" + (IsLeft() ? "1" : "2") + ".jpg";
}

void GameSide::ShowTexture() {
    if (!image) return;
    if (Image* picture = image->GetComponent<Image>()) {
        picture->SetSprite(imageTexture);
        // An empty path makes the image fully transparent, so an unreadable picture shows nothing.
        picture->color = Color{1, 1, 1, imageTexture.empty() ? 0.0f : 1.0f};
    }
}

void GameSide::DestroyZones() {
    for (DifferenceShape* zone : differences) View::Destroy(zone->GetView());
    // The list holds bare pointers into the destroyed views, so it must be emptied in the same
    // step.
    differences.clear();
}

void GameSide::Clear() {
    DestroyZones();
    imageTexture = kCardBack;
    ShowTexture();
    dataJson.reset();
}

void GameSide::OpenCards() {
    // The flag is false while the picture is up or on its way, and true for the card back; OnFlip
    // reads it to tell an opening from a closing.
    cardsOpened = false;
    StartRoutine(OpenSequence());
}

Routine GameSide::OpenSequence() {
    co_await WaitEndOfFrame();
    // Clear comes before the flip, so the turn starts from the card back with no zones or data
    // left from the level before.
    Clear();
    loadError_.clear();
    StartFlip();
    if (const Game* game = App::Instance().GetMyGame()) {
        shownRound_ = game->currentRound;
        shownLevel_ = game->currentLevel;
    }
    // Both reads run without waiting; the mid event needs imageTexture and the end event needs
    // dataJson.
    ParceJson();
    GetImageTexture();
}

void GameSide::CloseCards() {
    cardsOpened = true;
    // The zones go at once, but the picture itself stays until the mid event, since only the path
    // in imageTexture changes here.
    DestroyZones();
    imageTexture = kCardBack;
    StartFlip();
}

void GameSide::StartFlip() {
    flipping_ = true;
    Animator* animator = GetView()->GetComponent<Animator>();
    // With no animator, or one that refuses the trigger, both events run at once, so flipping_
    // does not stay set.
    if (!animator || !animator->SetTrigger(kFlip)) {
        OnFlip("mid");
        OnFlip("end");
    }
}

void GameSide::OnFlip(const std::string& event) {
    if (event == "mid") {
        ShowTexture();
        return;
    }
    if (event != "end") return;
    flipping_ = false;
    if (cardsOpened || !dataJson) return;
    const nlohmann::json list = Utils::GetValueList(*dataJson, "differences");
    for (const auto& entry : list)
        if (entry.is_object()) AddDifferenceZone(entry);
    // Ending with no zone counts as a load error too, unless the data file or the picture has
    // already left its own message.
    if (differences.empty() && loadError_.empty())
        loadError_ = "the level data file lists no difference";
}

void GameSide::ParceJson() {
    const Game* game = App::Instance().GetMyGame();
    if (!game) return;
    const std::string path =
        LevelDataFile::FullPath(*game, game->currentRound, game->currentLevel).string();
    std::string error;
    auto data = LevelData::Read(path, error);
    if (!data) {
        WarnUnreadable(path, error);
        loadError_ = error;
        return;
    }
    dataJson = std::move(data);
}

void GameSide::GetImageTexture() {
    if (!App::Instance().GetMyGame()) return;
    const std::string path = PicturePath();
    int width = 0, height = 0;
    std::string error;
    if (!ImageFile::Probe(path, width, height, error)) {
        WarnUnreadable(path, error);
        // ParceJson runs first in an opening, so its message is kept over the picture's.
        if (loadError_.empty()) loadError_ = error;
        imageTexture.clear();
        return;
    }
    imageTexture = path;
}

void GameSide::AddDifferenceZone(const nlohmann::json& difference) {
    if (!image) return;
    std::unique_ptr<View> made = Templates::Main().Instantiate(kZoneTemplate, nullptr, false);
    if (!made) return;
    View* zone = image->AddChild(std::move(made));
    const Vec2 side = image->Size();
    const nlohmann::json* size = Utils::GetValueDict(difference, "size");
    const nlohmann::json* position = Utils::GetValueDict(difference, "position");
    const nlohmann::json none = nlohmann::json::object();
    // Sizes and positions in the file are fractions of the picture: on a picture 600 wide, a width
    // of 0.1 gives 60.
    const float w = side.x * Number(size ? *size : none, "width");
    const float h = side.y * Number(size ? *size : none, "height");
    RectTransform& rect = zone->Rect();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.pivot = {0.5f, 0.5f};
    rect.SetSize({w, h});
    // A rotation of 0.5 becomes 90.
    rect.localRotation = Number(difference, "rotation") * 180.0f;
    // The file measures from the picture's edge while the anchor is its centre, hence the half
    // side taken off: with 600 wide, x 0.25 gives 150 - 300 = -150.
    rect.localPosition = {side.x * Number(position ? *position : none, "x") - side.x * 0.5f,
                          side.y * Number(position ? *position : none, "y") - side.y * 0.5f, 0};
    // Waking comes after the rect is set, so components that read it on waking get the final size
    // and place.
    zone->Wake();
    auto* shape = zone->GetComponent<DifferenceShape>();
    if (!shape) return;
    // A missing "id" reads as 0, as every key of the file does.
    shape->Init(Utils::GetValueInt(difference, "type", 0) == 1
                    ? DifferenceShape::DifferenceType::Rectangle
                    : DifferenceShape::DifferenceType::Circle,
                Utils::GetValueInt(difference, "id", 0));
    // A side opened again mid-level (a new layout after a resize) shows the
    // finds made so far.
    if (const Game* game = App::Instance().GetMyGame()) {
        const Level* level = game->GetCurrentLevel();
        const GameDifference* found = level ? level->GetDifference(shape->id) : nullptr;
        if (found && found->finded) {
            shape->finded = true;
            shape->Hide(false);
        }
    }
    differences.push_back(shape);
}

void GameSide::Update() {
    // One finger only: a second finger on the glass means pinching, not
    // tapping.
    Input& input = Input::Main();
    if (input.PressedCount() > 1) {
        // With both states dropped, the finger left after a pinch taps nothing until it is pressed
        // anew.
        touchBegan = false;
        deferred_.reset();
        return;
    }
    View* area = GetView()->Parent();
    const PictureZoom* zoom = area ? area->GetComponent<PictureZoom>() : nullptr;
    // This must be the clock PictureZoom uses: the double tap test below compares the two times
    // for equality.
    const double now = GameTime::Main().RealTime();
    for (const PointerEvent& e : input.Touches()) {
        // A press on a panel, a dialog or a button over the picture is
        // theirs, from its press to its release.
        if (!e.Over(GetView())) continue;
        // The second tap of a double tap put the pictures back (the zoom
        // hears it first, being their parent): it is no tap on the picture.
        if (e.phase == PointerEvent::Phase::Began && zoom && zoom->LastDoubleTap() == now) {
            deferred_.reset();
            continue;
        }
        if (zoom && zoom->Zoomed()) {
            // Zoomed in, a press may start a drag or a double tap: the tap
            // counts on release, once no second tap followed.
            if (e.phase == PointerEvent::Phase::Began) {
                deferred_ = DeferredTap{e.world, e.canvas, now, false, 0.0};
            } else if (deferred_ && e.phase == PointerEvent::Phase::Moved &&
                       (e.canvas - deferred_->canvas).Length() > kTapSlop) {
                // Once set this stays, so a finger that drags away and returns is still no tap.
                deferred_->moved = true;
            } else if (deferred_ && e.phase == PointerEvent::Phase::Ended) {
                // The wait runs from the release and outlasts the zoom's 0.35 s, which runs from
                // the press: pressed at 10.0 and released at 10.1, the tap falls due at 10.46,
                // when the time for a double tap has ended at 10.35.
                if (deferred_->moved)
                    deferred_.reset();
                else
                    deferred_->due = now + kDoubleTapWait;
            }
            continue;
        }
        // Unzoomed, the tap counts on the press itself; touchBegan lets no second press in until a
        // move, release or cancel.
        if (e.phase == PointerEvent::Phase::Began && !touchBegan) {
            touchBegan = true;
            CheckTouch(e.world.x, e.world.y);
        } else if (e.phase == PointerEvent::Phase::Ended || e.phase == PointerEvent::Phase::Moved ||
                   e.phase == PointerEvent::Phase::Canceled) {
            touchBegan = false;
        }
    }
    // Checked outside the loop, since the due time can come in a frame without any pointer event.
    if (deferred_ && deferred_->due > 0 && now >= deferred_->due) {
        const DeferredTap tap = *deferred_;
        deferred_.reset();
        // A double tap at or after this tap's press cancels it.
        if (!zoom || zoom->LastDoubleTap() < tap.began) CheckTouch(tap.world.x, tap.world.y);
    }
}

void GameSide::CheckTouch(float x, float y) {
    if (!GetView()->ContainsCanvasPoint(Screen::WorldToCanvas({x, y}))) return;
    // The level on screen is over (its last difference found, the next one
    // already counting) while its pictures stay up a moment: a tap on them
    // is no miss of the next level.
    if (!ShowsCurrentLevel()) return;
    if (PopupsManager::AnyPopupShowed()) {
        if (View* layer = PopupsManager::Layer()) {
            std::vector<PopupTutorialRadar*> radars;
            layer->GetComponentsInChildren(radars);
            for (PopupTutorialRadar* radar : radars) radar->SetTuttorialData({x, y, 0});
        }
        Log::Info("popus showed!!");
        return;
    }
    // A picture that is still turning over has no zones yet: no miss.
    if (cardsOpened || flipping_) return;
    // The first zone to take the tap ends the search, so overlapping zones never answer one tap
    // twice.
    for (DifferenceShape* zone : differences)
        if (zone->CheckForHit(x, y)) return;
    App::Instance().eventsManager->TriggerEvent(EventsManager::MISS_DIFFERENCE);
    AddFailImage(x, y);
}

bool GameSide::ShowsCurrentLevel() const {
    const Game* game = App::Instance().GetMyGame();
    if (!game || game->currentRound != shownRound_ || game->currentLevel != shownLevel_)
        return false;
    // A side without zones still counts as current, as it does while its card turns over;
    // CheckTouch has its own test for that.
    return differences.empty() || GetNotFindedDifference() != nullptr;
}

void GameSide::AddFailImage(float x, float y) {
    Vibration::Vibrate();
    // As a child of the picture, the mark moves and scales with the zoom.
    View* parent = image ? image : GetView();
    View* mark = parent->CreateChild("MissImage");
    mark->Rect().SetSize({kMissSize, kMissSize});
    mark->SetWorldPosition({x, y, 0});
    mark->Rect().localPosition.z = 0;
    mark->Rect().localScale = {1, 1};
    Image* picture = mark->AddComponent<Image>();
    picture->SetSprite(kMissImage);
    // The mark must not catch presses meant for the picture below it.
    picture->raycastTarget = false;
    // Fades by the frame time each frame, then lingers half a second.
    Tweens::Main()
        .Value(mark, 1.0f, 0.0f, 1.0, [picture](float alpha) { picture->SetAlpha(alpha); })
        .OnComplete([mark] { View::Destroy(mark, 0.5); });
}

DifferenceShape* GameSide::GetNotFindedDifference() const {
    for (DifferenceShape* zone : differences)
        if (!zone->finded) return zone;
    return nullptr;
}

// With repeated ids, such as several entries without one that all read as 0, the zone laid first
// is returned.
DifferenceShape* GameSide::FindZone(int differenceId) const {
    for (DifferenceShape* zone : differences)
        if (zone->id == differenceId) return zone;
    return nullptr;
}

void GameSide::StopAllHints() {
    for (DifferenceShape* zone : differences) zone->StopHint();
}

}  // namespace twinsight
