/*
 * Makes the key at most once per object and gives each caller a reference to the same stored
 * parts, valid as long as the object lives.
 */
#include "DevSigningKey.h"

#include "IdentityProviders.h"
#include "Secrets.h"

namespace twinsight::cloud {

const DevSigningKey::Parts& DevSigningKey::Get() const {
    std::call_once(made_, [this] {
        Parts parts;
        parts.privatePem = IdentityProviders::NewSigningKeyPem();
        if (parts.privatePem.empty()) return;
        parts.kid = Secrets::RandomToken().substr(0, 16);
        parts.jwk = IdentityProviders::JwkOf(parts.privatePem, parts.kid);
        parts.publicPem = IdentityProviders::PemOfJwk(parts.jwk);
        if (parts.publicPem.empty()) return;
        // Stored only when complete, so callers see a whole key or empty parts; later calls do not
        // try again.
        parts_ = std::move(parts);
    });
    return parts_;
}

}  // namespace twinsight::cloud
