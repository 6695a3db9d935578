/*
 * Builds the errors of the asset types: one keeps the missing key beside its message, the other
 * names both types of a refused cast.
 */
#include "engine/assets/Asset.h"

namespace Engine::Assets {

InvalidKeyException::InvalidKeyException(std::string key, std::string message)
    : Exception(std::move(message)), _key(std::move(key)) {}

TypeIdentity InvalidKeyException::Type() const {
    return {"Engine.Assets.InvalidKeyException", "InvalidKeyException", "Engine"};
}

// As() calls this after its null check, so null objects don't get here.
void Asset::ThrowInvalidCast(TypeIdentity target) const {
    throw InvalidCastException("Unable to cast object of type '" + std::string(_typeIdentity.FullName) +
                               "' to type '" + std::string(target.FullName) + "'.");
}

} // namespace Engine::Assets
