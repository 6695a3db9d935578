#pragma once
// The view tree as JSON, for testers and automated checks: per UI layer, bottom to top, the
// views in history order with their class, object name, active flag, texts and clickables.
#include <string>
#include <vector>

#include "core/ui/LayersHistory.h"

namespace App::Runtime::Automation {

std::string DumpUi(Core::Runtime::Ui::LayersHistory& history, const std::vector<std::string>& layersBottomToTop);

} // namespace App::Runtime::Automation
