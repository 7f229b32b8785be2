/*
 * Turns one database read into two callbacks, a loader that takes in the value and then a
 * completion that gets the outcome.
 */
#include "content/CatalogueReader.h"

#include "platform/cloud/DataSnapshot.h"
#include "platform/services/Log.h"

namespace twinsight {

void CatalogueReader::Read(const DatabaseReference& node, Lifetime::Token alive,
                           std::function<std::string(const nlohmann::json& value)> load,
                           std::function<void(bool status)> onComplete) {
    node.GetValue(
        [alive, load, onComplete](const CloudResult& result, const DataSnapshot& snapshot) {
            // Checked before anything else, since both callbacks may refer to a catalogue that is
            // gone.
            if (alive.Expired()) return;
            if (result.IsFaulted() || result.IsCanceled()) {
                Log::Info((result.IsFaulted() ? "IsFaulted " : "IsCanceled ") + result.message);
                if (onComplete) onComplete(false);
                return;
            }
            // Loading comes before the completion call, so onComplete already finds the new data
            // in place.
            Log::Info(load(snapshot.Value()));
            if (onComplete) onComplete(true);
        });
}

}  // namespace twinsight
