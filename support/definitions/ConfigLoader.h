#pragma once
// Fills a definitions holder from the application's built-in text resources: every member the
// holder lists as a definition file (see DefinitionFiles.h) is read from the resource
// "<path>/<member name>" and assigned, in the order the holder lists them.
//
//     ConfigLoaderTyped<DefinitionsHolder> loader("Definitions/Template");
//     loader.LoadFromResources();               // reads Definitions/Template/Levels, ...
//     std::shared_ptr<DefinitionsHolder> defs = loader.DefsHolderTyped();
//
// When the holder type is known only at run time (the shell loads the running module's holder),
// HolderType::Of<T>() carries it to a ConfigLoaderUntyped, which can also bind the filled holder
// as its own type in an injection container.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/serialization/DefaultSerializer.h"
#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "support/definitions/DefinitionFiles.h"

namespace DefinitionsCore::Runtime {

// A definition resource that the application does not hold.
GAMEHOST_EXCEPTION_IN(DefinitionResourceNotFoundException, Engine::IoException,
                      "DefinitionsCore.Runtime.DefinitionResourceNotFoundException", "DefinitionsCore");

class HolderType;

class ConfigLoader {
public:
    // One definition file of a holder.
    class DefinitionMeta {
    public:
        using Assigner = std::function<void(std::string_view, const Core::Runtime::Serialization::DefaultSerializer&)>;

        DefinitionMeta(std::shared_ptr<void> object, std::string property, std::vector<std::string> folders,
                       Assigner assign)
            : _object(std::move(object)), _property(std::move(property)), _fileName(_property + ".json"),
              _folders(std::move(folders)), _assign(std::move(assign)) {}

        // The holder.
        const std::shared_ptr<void>& Object() const { return _object; }
        // The name of the holder member to fill.
        const std::string& Property() const { return _property; }
        // The member's name followed by ".json": the file the resource was built from.
        const std::string& FileName() const { return _fileName; }
        // The folder-marked members of the member's declared type; empty for ordinary records.
        const std::vector<std::string>& Folders() const { return _folders; }
        // Parses the text into the member's declared type and assigns it to the holder's member.
        void Assign(std::string_view text, const Core::Runtime::Serialization::DefaultSerializer& serializer) const {
            _assign(text, serializer);
        }

    private:
        std::shared_ptr<void> _object;
        std::string _property;
        std::string _fileName;
        std::vector<std::string> _folders;
        Assigner _assign;
    };

    // One entry per definition file of the holder, in the order its type lists them.
    template <class T>
    static std::vector<DefinitionMeta> GetAllDefinitionsFiles(const std::shared_ptr<T>& holder);

    // Reads every definition file of the holder, one after another. A missing resource fails
    // with DefinitionResourceNotFoundException, text that does not fit the member with the JSON
    // reader's JsonSerializationException (naming the resource); the members read before the
    // failing one stay assigned. A record with folder-marked members is assigned and then
    // refused ("Can't load from folder yet!!!"). Members not listed as files are never touched.
    void LoadFromResources();

    // The resource name of one file: the loader's path and the member name joined by one "/".
    std::string GetResourcesPath(const DefinitionMeta& meta) const;

    const std::shared_ptr<void>& DefsHolder() const { return _defsHolder; }
    const HolderType& DefsHolderType() const { return *_holderType; }
    // The last component of the path: "Template" for "Definitions/Template".
    std::string Root() const;

    // Binds the holder in the container as a single instance of its own type.
    void BindDefsHolder(Engine::Di::Injector& container) const;

protected:
    ConfigLoader(const HolderType& holderType, std::string defsPath);

private:
    std::shared_ptr<const HolderType> _holderType;
    std::shared_ptr<void> _defsHolder;
    std::string _defsPath;
    Core::Runtime::Serialization::DefaultSerializer _serializer;
};

// A holder type as a value: what a loader needs to create, read and bind a holder of it.
class HolderType {
public:
    template <class T>
    static HolderType Of() {
        static_assert(std::is_default_constructible_v<T>, "a definitions holder needs a public parameterless constructor");
        HolderType type;
        type._identity = Engine::TypeIdentityOf<T>();
        type._create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        type._files = [](const std::shared_ptr<void>& holder) {
            return ConfigLoader::GetAllDefinitionsFiles(std::static_pointer_cast<T>(holder));
        };
        type._bind = [](Engine::Di::Injector& container, const std::shared_ptr<void>& holder) {
            container.BindInstance<T>(std::static_pointer_cast<T>(holder));
        };
        return type;
    }

    const Engine::TypeIdentity& Identity() const { return _identity; }
    std::shared_ptr<void> Create() const { return _create(); }
    std::vector<ConfigLoader::DefinitionMeta> Files(const std::shared_ptr<void>& holder) const { return _files(holder); }
    void Bind(Engine::Di::Injector& container, const std::shared_ptr<void>& holder) const { _bind(container, holder); }

private:
    HolderType() = default;

    Engine::TypeIdentity _identity;
    std::shared_ptr<void> (*_create)() = nullptr;
    std::vector<ConfigLoader::DefinitionMeta> (*_files)(const std::shared_ptr<void>&) = nullptr;
    void (*_bind)(Engine::Di::Injector&, const std::shared_ptr<void>&) = nullptr;
};

template <class T>
class ConfigLoaderTyped : public ConfigLoader {
public:
    explicit ConfigLoaderTyped(std::string defsPath) : ConfigLoader(HolderType::Of<T>(), std::move(defsPath)) {}

    std::shared_ptr<T> DefsHolderTyped() const { return std::static_pointer_cast<T>(DefsHolder()); }
};

class ConfigLoaderUntyped : public ConfigLoader {
public:
    ConfigLoaderUntyped(const HolderType& holderType, std::string defsPath)
        : ConfigLoader(holderType, std::move(defsPath)) {}
};

template <class T>
std::vector<ConfigLoader::DefinitionMeta> ConfigLoader::GetAllDefinitionsFiles(const std::shared_ptr<T>& holder) {
    if (!holder) throw Engine::ArgumentNullException("holder");
    std::vector<DefinitionMeta> metas;
    for (const auto& file : Attributes::DefinitionFilesOf<T>().Files()) {
        T* object = holder.get();
        metas.emplace_back(holder, file.Name, file.Folders,
                           [object, assign = file.Assign](std::string_view text,
                                                          const Core::Runtime::Serialization::DefaultSerializer& serializer) {
                               assign(*object, text, serializer);
                           });
    }
    return metas;
}

} // namespace DefinitionsCore::Runtime

GAMEHOST_TYPE_NAME(DefinitionsCore::Runtime::DefinitionResourceNotFoundException,
                   "DefinitionsCore.Runtime.DefinitionResourceNotFoundException", "DefinitionsCore");
GAMEHOST_TYPE_NAME(DefinitionsCore::Runtime::ConfigLoader, "DefinitionsCore.Runtime.ConfigLoader", "DefinitionsCore");
