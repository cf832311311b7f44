#pragma once
// Argument checks for the builders: a bad size is a clear error, never a NaN mesh.
namespace ds {

// Throws std::invalid_argument "<builder>: <what> must be a positive finite number (got V)".
float RequirePositive(const char* builder, const char* what, float value);
// Throws std::invalid_argument unless min <= value <= max.
int RequireCount(const char* builder, const char* what, int value, int min, int max);

}  // namespace ds
