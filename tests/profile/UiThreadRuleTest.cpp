#include <functional>
#include <thread>

#include "ProfileFixture.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"

namespace twinsight::testing {
namespace {

// The UI-thread rule is checked, not only written down: a profile
// operation, a raise on the event bus or a change of the view tree made from
// a worker thread stops the program with a message naming the function. The
// same calls on the UI thread pass (every other test makes them).
class UiThreadRuleTest : public ProfileFixture {
  protected:
    // Runs `call` on a fresh thread and waits for it.
    static void OnWorker(const std::function<void()>& call) {
        std::thread worker(call);
        worker.join();
    }
};

TEST_F(UiThreadRuleTest, CallsFromAWorkerThreadStopTheProgramNamingTheFunction) {
#if !TS_THREAD_CHECKS
    GTEST_SKIP() << "this build leaves the UI-thread checks out";
#endif
    // The child of a death test must not inherit the worker's half-done state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"profile operation", [] { App::Instance().user->AddCoins(5); },
         "User::AddCoins.*called off the UI thread"},
        {"profile setter", [] { App::Instance().user->SetSound(false); },
         "User::SetSound.*called off the UI thread"},
        {"event bus",
         [] { App::Instance().eventsManager->TriggerEvent(EventsManager::ON_UPDATE_COINS); },
         "EventsManager::TriggerEvent.*called off the UI thread"},
        {"view tree", [] { Scenes::Main().Root()->CreateChild("FromAWorker"); },
         "View::CreateChild.*called off the UI thread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(OnWorker(c.call), c.message);
    }
    // On the UI thread the same operation runs and is stored.
    user().coins = 0;
    user().AddCoins(5);
    Deliver();
    EXPECT_EQ(user().coins, 5);
}

}  // namespace
}  // namespace twinsight::testing
