/*
 * Lets the player page through the islands, with a closing page after the last one. Start clears
 * the container and hides the header and footer; at the end of the frame Build creates one page
 * per island in id order and opens the one holding the next game. From then on the pager reports
 * each move to ShowPage, which redraws what surrounds the pages. The two share pageIslands_, which
 * gives the island id for a page index, or -1 for the closing page, so its order must match the
 * pages in the container.
 */
#include "map/PopupIslands.h"

#include <algorithm>

#include "content/IslandManager.h"
#include "core/App.h"
#include "map/Island.h"
#include "map/MapText.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Image.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupIslands)

namespace {
// Background for a page that has no island of its own.
const IslandGradient kLastGradient{"#C3FF74", "#55A9FF"};
}  // namespace

void PopupIslands::Bind(FieldBinder& binder) {
    binder.Bind("scroll", scroll);
    binder.Bind("contayner", contayner);
    binder.Bind("background", background);
    binder.Bind("buttonClose", buttonClose);
    binder.Bind("header", header);
    binder.Bind("footer", footer);
    binder.Bind("title", title);
    binder.Bind("range", range);
    binder.Bind("buttonPrevious", buttonPrevious);
    binder.Bind("buttonNext", buttonNext);
}

void PopupIslands::Start() {
    PopupBase::Start();
    if (buttonClose)
        buttonClose->AddListener([this] {
            RemoveIslands();
            PopupsManager::RemovePopup(GetView());
        });
    if (buttonPrevious)
        buttonPrevious->AddListener([this] {
            if (scroll) scroll->Previous();
        });
    if (buttonNext)
        buttonNext->AddListener([this] {
            if (scroll) scroll->Next();
        });
    RemoveIslands();
    if (header) header->SetActive(false);
    if (footer) footer->SetActive(false);
    StartRoutine([](PopupIslands* self) -> Routine {
        co_await WaitEndOfFrame();
        self->Build();
    }(this));
}

void PopupIslands::RemoveIslands() {
    // These lists refer to the views destroyed below, so they are emptied first and no pointer to
    // a removed island stays behind.
    islands.clear();
    pageIslands_.clear();
    if (!contayner) return;
    // Counting upwards relies on Destroy not taking the child out of the list during the loop;
    // otherwise every second child would be skipped.
    for (size_t i = 0; i < contayner->ChildCount(); ++i) {
        contayner->Child(i)->SetActive(false);
        View::Destroy(contayner->Child(i));
    }
}

void PopupIslands::Build() {
    const App& app = App::Instance();
    if (!contayner || !app.islandManager || !app.user) return;
    // Pointers into the manager's own list are sorted, which leaves the catalogue's order alone;
    // they are used only within this call.
    std::vector<const IslandProperty*> sorted;
    for (const auto& island : app.islandManager->islands) sorted.push_back(&island);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* x, const auto* y) { return x->id < y->id; });
    // Only the first mismatch is logged: ids 0, 2, 3 give one warning, for page 1 holding island
    // 2.
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i]->id != static_cast<int>(i)) {
            Log::Warn("island browser: the catalogue's island numbers are not 0, 1, 2, ... (page " +
                      std::to_string(i) + " holds island " + std::to_string(sorted[i]->id) +
                      "); the pages follow the islands in order");
            break;
        }
    auto add = [&](const std::string& path) -> Island* {
        // Checked before a page is created, since an empty page would shift the later ones against
        // pageIslands_.
        if (!Templates::Main().Exists(path)) {
            Log::Warn("island browser: no island view " + path + "; left out");
            return nullptr;
        }
        std::unique_ptr<View> built = Templates::Main().Instantiate(path, nullptr, false);
        if (!built) return nullptr;
        // The pager stretches its pages: the island keeps its own size
        // inside a page of its own.
        View* page = contayner->CreateChild("Page_" + std::to_string(contayner->ChildCount()));
        View* view = page->AddChild(std::move(built));
        view->Wake();
        Island* island = view->GetComponent<Island>();
        if (island) island->SetScale(kScalePhone, kScalePad);
        return island;
    };
    const std::int32_t a = app.user->GetLastNotPassedDefaultGame();
    const IslandProperty* current = app.islandManager->GetCurrentIsland(a);
    int startPage = -1;
    for (const IslandProperty* property : sorted) {
        Island* island = add(Island::TemplatePath(property->id));
        if (!island) continue;
        island->SetData(*property);
        // The page index is the number of islands added so far, not the id: if island 1 has no
        // template, island 2 lands on page 1.
        if (current && current->id == property->id)
            startPage = static_cast<int>(pageIslands_.size());
        islands.push_back(island);
        pageIslands_.push_back(property->id);
    }
    if (add(Island::kLastTemplate)) pageIslands_.push_back(-1);
    // With no current island, or its view left out, the last page opens: index 3 of four pages,
    // and 0 when there are none.
    if (startPage < 0) startPage = std::max(0, static_cast<int>(pageIslands_.size()) - 1);
    built_ = true;
    if (scroll) {
        // The page is set before the listener is added, and the first page is drawn by the direct
        // call below, so it does not depend on the pager reporting it.
        scroll->SetPage(startPage);
        scroll->OnMovingToPage([this](int page) { ShowPage(page); });
    }
    ShowPage(startPage);
}

void PopupIslands::ShowPage(int page) {
    const App& app = App::Instance();
    const int count = static_cast<int>(pageIslands_.size());
    // Hidden first and shown again only for a page with an island, so the closing page needs no
    // case of its own.
    if (header) header->SetActive(false);
    if (footer) footer->SetActive(false);
    // An index outside the list is treated like the closing page.
    const int id = page >= 0 && page < count ? pageIslands_[page] : -1;
    if (id >= 0) {
        for (Island* island : islands) {
            // Matched by id because islands has no entry for the closing page and so cannot be
            // indexed by every page.
            if (!island->data || island->data->id != id) continue;
            if (header) header->SetActive(true);
            if (footer) footer->SetActive(true);
            if (Image* ribbon = header ? header->GetComponent<Image>() : nullptr)
                ribbon->SetSprite(island->IsOpened() ? kActiveRibbon : kInactiveRibbon);
            Island::ApplyGradient(background, island->data->gradient);
        }
        if (app.islandManager && range) {
            // The range comes from the manager by id, so the text shows the island's first and
            // last game whether or not it is opened.
            const auto [first, last] = app.islandManager->GetIslandRange(id);
            range->SetText(MapText::Format("popup_island:level",
                                           {std::to_string(first), std::to_string(last)}));
        }
        if (title)
            title->SetText(ScreenText::Localized("popup_island:island_name_" + std::to_string(id)));
    } else {
        Island::ApplyGradient(background, kLastGradient);
    }
    // The arrows disappear at the ends: of four pages, page 0 has no way back and page 3 none
    // onward, and a single page shows neither.
    if (buttonPrevious) buttonPrevious->GetView()->SetActive(page != 0);
    if (buttonNext) buttonNext->GetView()->SetActive(page != count - 1);
}

}  // namespace twinsight
