// What the cloud reads from a request line: a database path (after URL
// decoding), the keys it names, storage object names and the access rules
// asked about them, for each kind of caller.
#include <httplib.h>

#include "AccessRules.h"
#include "FileStorage.h"
#include "FuzzInput.h"
#include "TreePath.h"
#include "platform/services/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace twinsight;
    using namespace twinsight::cloud;
    std::string text = fuzz::Text(data, size);
    // The HTTP library decodes the path before the routes see it.
    std::string decoded = httplib::detail::decode_url(text, false);
    for (const std::string* path : {&text, &decoded}) {
        if (!Utf8::IsValid(*path)) continue;
        std::string why;
        auto parsed = TreePath::Parse(*path, &why);
        if (!parsed) continue;
        (void)nlohmann::json(parsed->EventText()).dump();
        for (const char* instance : {"config", "users", "statistics"}) {
            for (const char* uid : {"", "uidA", "uidB"}) {
                (void)AccessRules::CheckRead(instance, *parsed, uid);
                (void)AccessRules::CheckSet(instance, *parsed, nlohmann::json{{"a", 1}}, uid,
                                            false);
            }
        }
    }
    static FileStorage storage(fuzz::Scratch() / "storage");
    std::string why;
    if (auto file = storage.Resolve(decoded, &why)) {
        if (file->lexically_normal().string().rfind((fuzz::Scratch() / "storage").string(), 0) != 0)
            __builtin_trap();
    }
    return 0;
}
