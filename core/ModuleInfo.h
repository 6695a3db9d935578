#pragma once
// The maker's company value that the system's own code modules carry.
namespace Core::Runtime {
inline constexpr const char* CompanyValue = "Quorvane LTD";
}
