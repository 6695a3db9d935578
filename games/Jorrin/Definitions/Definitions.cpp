/*
 * Answers lookups by key and judges whether the loaded definitions fit together. The two accessors
 * share one checked lookup that throws on an unknown key, whereas the two checks throw nothing
 * themselves and report in text. The check of the whole content runs the check of a single level
 * on each level that has colours, then goes over colours, forms and win pairs.
 */
#include "games/Jorrin/Definitions/Definitions.h"

#include "engine/base/Color.h"
#include "engine/base/Exceptions.h"

namespace Games::Jorrin::Definitions {

namespace {
// The reference points into the map itself, so it lasts as long as the entry does. A missing key
// throws and inserts nothing: the form key "MoonForm" would give "The form 'MoonForm' is not
// defined".
template <class Map>
const typename Map::mapped_type& Lookup(const Map& map, const std::string& key, const char* what) {
    auto found = map.find(key);
    if (found == map.end()) throw Engine::KeyNotFoundException(std::string(what) + " '" + key + "' is not defined");
    return found->second;
}
} // namespace

const ColorDef& DefinitionsHolder::Color(const std::string& key) const { return Lookup(Colors.Colors, key, "The colour"); }
const FormDef& DefinitionsHolder::Form(const std::string& key) const { return Lookup(Forms.Forms, key, "The form"); }

// Returns the first reason found, worded without a subject so that the caller can put one in
// front, as in "Level 2 names the form ...". The form is looked up first because the sector count
// below needs it.
std::string DefinitionsHolder::WhyUnplayable(const LevelDef& level) const {
    auto form = Forms.Forms.find(level.Form);
    if (form == Forms.Forms.end()) return "names the form '" + level.Form + "', which is not defined";
    for (const auto& color : level.Colors)
        if (!Colors.Colors.contains(color)) return "names the colour '" + color + "', which is not defined";
    // Surplus colours are accepted. Two colours for three sectors give a reason, four colours for
    // three sectors do not.
    if (level.Colors.size() < form->second.Sectors.size()) {
        return "has " + std::to_string(level.Colors.size()) + " colours for the " + std::to_string(form->second.Sectors.size()) +
               " sectors of the form '" + level.Form + "'";
    }
    return {};
}

// Goes on after each finding, so one run reports the broken rules together. Level and sector
// numbers in the lines count from 0.
std::vector<std::string> DefinitionsHolder::FindBrokenRequirements() const {
    std::vector<std::string> broken;
    const auto& levels = Levels.Levels;
    if (levels.empty()) broken.push_back("There is no level");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // An empty colour list is tested separately, since WhyUnplayable lets it pass for a form
        // without sectors (0 < 0 is false). The else keeps it to one line per level.
        if (levels[i].Colors.empty()) broken.push_back("Level " + std::to_string(i) + " has no colour");
        else if (auto why = WhyUnplayable(levels[i]); !why.empty()) broken.push_back("Level " + std::to_string(i) + " " + why);
    }
    for (const auto& [key, color] : Colors.Colors) {
        if (!Engine::Color::TryParseHtml(color.Color)) broken.push_back("The colour '" + key + "' has no HTML colour: '" + color.Color + "'");
        if (color.Sprite.empty()) broken.push_back("The colour '" + key + "' has no sprite");
        if (color.MaterialRef.empty()) broken.push_back("The colour '" + key + "' has no material");
    }
    for (const auto& [key, form] : Forms.Forms) {
        if (form.ObjectTemplate.empty() || form.ObjectTemplateRef.empty())
            broken.push_back("The form '" + key + "' lacks its template or its reference template");
        // A sector that wants 0 pieces passes; a negative count is reported.
        for (std::size_t s = 0; s < form.Sectors.size(); ++s)
            if (form.Sectors[s].JorrinRequired < 0)
                broken.push_back("Sector " + std::to_string(s) + " of the form '" + key + "' wants fewer than 0 pieces");
    }
    // The same number as VirtualLevelController::CandidateCount, which is written separately in
    // the module header.
    if (Colors.Colors.size() < 5) broken.push_back("There are " + std::to_string(Colors.Colors.size()) + " colours, fewer than 5");
    if (Forms.Forms.empty()) broken.push_back("There is no form to generate levels from");
    if (DialogWins.DialogWins.empty()) broken.push_back("There is no pair of face and picture for the win dialog");
    return broken;
}

} // namespace Games::Jorrin::Definitions
