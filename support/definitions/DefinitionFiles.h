#pragma once
// Which members of a type come from definition files. C++ has no member marks, so a type lists
// them once, next to its JSON members:
//
//     struct DefinitionsHolder {
//         LevelsDef Levels;
//         GameDef Game;
//         static void DescribeDefinitions(DefinitionFiles<DefinitionsHolder>& d) {
//             d.File("Levels", &DefinitionsHolder::Levels); // read from "<path>/Levels"
//             d.File("Game", &DefinitionsHolder::Game);
//         }
//     };
//
// File marks a holder member that is read from a text resource of its own; the loader fills the
// files in the order listed here (a base holder's first, through d.Base<B>()). Folder marks a
// dictionary member of a record that would be read from a folder of files, one entry per file;
// the run-time loader refuses such records. A type without DescribeDefinitions has neither.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/serialization/DefaultSerializer.h"

namespace DefinitionsCore::Runtime::Attributes {

template <class T>
class DefinitionFiles;

template <class T>
concept DeclaresDefinitions = requires(DefinitionFiles<T>& files) { T::DescribeDefinitions(files); };

template <class T>
const DefinitionFiles<T>& DefinitionFilesOf();

namespace Detail {

template <class T>
struct Unwrapped {
    using Type = T;
};
template <class T>
struct Unwrapped<std::optional<T>> {
    using Type = T;
};
template <class T>
struct Unwrapped<std::shared_ptr<T>> {
    using Type = T;
};
template <class T>
struct Unwrapped<std::unique_ptr<T>> {
    using Type = T;
};

template <class T>
struct IsDictionary : std::false_type {};
template <class K, class V, class C, class A>
struct IsDictionary<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsDictionary<std::unordered_map<K, V, H, E, A>> : std::true_type {};

} // namespace Detail

// The folder-marked members of the record a member of type V holds (through an optional or a
// pointer too); empty for everything else.
template <class V>
std::vector<std::string> FolderNamesOf() {
    using Record = typename Detail::Unwrapped<V>::Type;
    if constexpr (std::is_class_v<Record> && DeclaresDefinitions<Record>) return DefinitionFilesOf<Record>().Folders();
    else return {};
}

template <class T>
class DefinitionFiles {
public:
    struct Entry {
        std::string Name;
        std::vector<std::string> Folders; // folder-marked members of the member's declared type
        // Parses the text into the member's declared type and assigns the result to the member.
        std::function<void(T&, std::string_view, const Core::Runtime::Serialization::DefaultSerializer&)> Assign;
    };

    template <class B>
    void Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base of the type");
        static_assert(DeclaresDefinitions<B>, "Base<B>: the base needs a DescribeDefinitions of its own");
        const auto& base = DefinitionFilesOf<B>();
        for (const auto& file : base.Files()) {
            _files.push_back(Entry{file.Name, file.Folders,
                                  [assign = file.Assign](T& holder, std::string_view text,
                                                         const Core::Runtime::Serialization::DefaultSerializer& serializer) {
                                      assign(static_cast<B&>(holder), text, serializer);
                                  }});
        }
        _folders.insert(_folders.end(), base.Folders().begin(), base.Folders().end());
    }

    template <class V, class Owner>
        requires std::is_base_of_v<Owner, T>
    void File(std::string_view name, V Owner::*member) {
        static_assert(!std::is_function_v<V>, "File takes a data member");
        _files.push_back(Entry{
            std::string(name), FolderNamesOf<V>(),
            [member](T& holder, std::string_view text, const Core::Runtime::Serialization::DefaultSerializer& serializer) {
                holder.*member = serializer.DeserializeString<V>(text);
            }});
    }

    template <class V, class Owner>
        requires std::is_base_of_v<Owner, T>
    void Folder(std::string_view name, V Owner::*) {
        static_assert(Detail::IsDictionary<V>::value, "Folder marks a dictionary member");
        _folders.emplace_back(name);
    }

    const std::vector<Entry>& Files() const { return _files; }
    const std::vector<std::string>& Folders() const { return _folders; }

private:
    std::vector<Entry> _files;
    std::vector<std::string> _folders;
};

// Built once per type, on first use; empty for a type without DescribeDefinitions.
template <class T>
const DefinitionFiles<T>& DefinitionFilesOf() {
    static const DefinitionFiles<T> files = [] {
        DefinitionFiles<T> built;
        if constexpr (DeclaresDefinitions<T>) T::DescribeDefinitions(built);
        return built;
    }();
    return files;
}

} // namespace DefinitionsCore::Runtime::Attributes
