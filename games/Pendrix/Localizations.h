/*
 * Gives the win dialog's texts a getter each, so callers need not spell the keys. Each getter
 * passes its key to the LocalizationManager it is given and returns that manager's answer
 * unchanged.
 */
#pragma once
// The module's own texts, from "Localizations/Pendrix".
#include <string>

#include "support/localization/LocalizationManager.h"

namespace Games::Pendrix::Localizations {

// Holds no state; all members are static, so no instance is needed.
class GameLocalizationManager {
public:
    // These are lookup keys, not shown text, so each must match its entry in the localization data
    // exactly.
    static constexpr const char* LabelDialogWinButtonContinue = "DialogWinButtonContinue";
    static constexpr const char* LabelDialogWinRewardMultiply = "DialogWinRewardMultiply";
    static constexpr const char* LabelDialogWinTitle = "DialogWinTitle";

    static std::string GetDialogWinButtonContinue(const ::Localizations::Runtime::LocalizationManager& localizationManager) {
        return localizationManager.GetValue(LabelDialogWinButtonContinue);
    }
    static std::string GetDialogWinRewardMultiply(const ::Localizations::Runtime::LocalizationManager& localizationManager) {
        return localizationManager.GetValue(LabelDialogWinRewardMultiply);
    }
    static std::string GetDialogWinTitle(const ::Localizations::Runtime::LocalizationManager& localizationManager) {
        return localizationManager.GetValue(LabelDialogWinTitle);
    }
};

} // namespace Games::Pendrix::Localizations
