// A JSON body sent to the cloud and the tree value it becomes: parsed, its
// keys checked, kept, read back, dumped, and taken apart as a PATCH is.
#include "FuzzInput.h"
#include "TreePath.h"
#include "platform/services/TreeValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace twinsight;
    using namespace twinsight::cloud;
    std::string why;
    auto body = TreeJson::Parse(fuzz::Text(data, size), &why);
    if (!body) return 0;
    if (!TreePath::ValidateValueKeys(*body, &why)) return 0;
    nlohmann::json kept = TreeJson::Normalize(*body);
    nlohmann::json back = TreeValues::ArraysFromObjects(kept);
    std::string text = TreeJson::Dump(back);
    // What the cloud writes, it must read again.
    auto again = TreeJson::Parse(text, &why);
    if (!again && body->is_object()) __builtin_trap();
    if (body->is_object()) {
        for (auto it = body->begin(); it != body->end(); ++it) {
            auto member = TreePath::Parse(it.key(), &why);
            if (member) (void)TreeJson::At(back, *member);
        }
    }
    return 0;
}
