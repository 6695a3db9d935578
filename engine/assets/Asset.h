#pragma once
// One asset of the catalogue as the loaders see it: its address, its own object name and the
// object itself behind its type. Assets are shared and never changed after registration, so an
// Asset is a cheap value; the catalogue's bookkeeping (labels, reference counts) lives beside it.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"

namespace Engine::Assets {

// A label or address the catalogue does not hold (for the requested type).
class InvalidKeyException : public Exception {
public:
    InvalidKeyException(std::string key, std::string message);
    const std::string& Key() const { return _key; }
    TypeIdentity Type() const override;

private:
    std::string _key;
};

// The object name an asset carries itself: a Name() member or a Name field.
template <class T>
concept NamedByMethod = requires(const T& object) {
    { object.Name() } -> std::convertible_to<std::string>;
};
template <class T>
concept NamedByField = requires(const T& object) {
    { object.Name } -> std::convertible_to<std::string>;
};
template <class T>
concept NamedAsset = NamedByMethod<T> || NamedByField<T>;

template <NamedAsset T>
std::string ObjectNameOf(const T& object) {
    if constexpr (NamedByMethod<T>) return std::string(object.Name());
    else return std::string(object.Name);
}

class Asset {
public:
    Asset() = default;

    template <class T>
    static Asset Of(std::string address, std::string name, std::shared_ptr<const T> object) {
        Asset asset;
        asset._address = std::move(address);
        asset._name = std::move(name);
        asset._type = std::type_index(typeid(T));
        asset._typeIdentity = TypeIdentityOf<T>();
        asset._object = std::move(object);
        return asset;
    }
    template <NamedAsset T>
    static Asset Of(std::string address, std::shared_ptr<const T> object) {
        std::string name = object ? ObjectNameOf(*object) : std::string();
        return Of<T>(std::move(address), std::move(name), std::move(object));
    }
    // An object made by make the first time it is asked for, which is its first load: content
    // that takes time to make costs nothing until its module is opened. Copies share what it made.
    template <class T>
    static Asset Deferred(std::string address, std::string name, std::function<std::shared_ptr<const T>()> make) {
        Asset asset = Of<T>(std::move(address), std::move(name), nullptr);
        asset._deferred = std::make_shared<DeferredObject>();
        asset._deferred->Make = [make = std::move(make)]() -> std::shared_ptr<const void> { return make(); };
        return asset;
    }

    const std::string& Address() const { return _address; }
    // The asset's own object name; the last part of the address as a rule, but not always.
    const std::string& Name() const { return _name; }
    std::type_index ObjectType() const { return _type; }
    TypeIdentity ObjectTypeIdentity() const { return _typeIdentity; }
    bool IsNull() const { return !Object(); }
    // Whether the object exists yet, asking makes nothing: an asset registered with its object
    // always is, a deferred one from the first load that took it.
    bool IsMade() const { return !_deferred || !_deferred->Make; }
    bool IsDeferred() const { return _deferred != nullptr; }

    template <class T>
    bool Is() const {
        return _type == std::type_index(typeid(T));
    }

    // The object as T; null stays null, another type is refused with InvalidCastException.
    template <class T>
    std::shared_ptr<const T> As() const {
        const auto& object = Object();
        if (!object) return nullptr;
        if (!Is<T>()) ThrowInvalidCast(TypeIdentityOf<T>());
        return std::static_pointer_cast<const T>(object);
    }

    // The same object (not merely an equal one).
    friend bool operator==(const Asset& left, const Asset& right) {
        return left.Object() == right.Object() && left._type == right._type;
    }

private:
    [[noreturn]] void ThrowInvalidCast(TypeIdentity target) const;

    struct DeferredObject {
        std::function<std::shared_ptr<const void>()> Make;
        std::shared_ptr<const void> Made;
    };
    const std::shared_ptr<const void>& Object() const {
        if (!_deferred) return _object;
        // A failing make is tried again by the next load.
        if (_deferred->Make) {
            _deferred->Made = _deferred->Make();
            _deferred->Make = nullptr;
        }
        return _deferred->Made;
    }

    std::string _address;
    std::string _name;
    std::type_index _type = std::type_index(typeid(void));
    TypeIdentity _typeIdentity{"", "", ""};
    std::shared_ptr<const void> _object;
    std::shared_ptr<DeferredObject> _deferred;
};

} // namespace Engine::Assets
