#pragma once

namespace twinsight {

class Templates;

// Registers the engine's own component types (Image, Text, Button, ...)
// under their template names.
void RegisterBuiltinComponents(Templates& templates);

}  // namespace twinsight
