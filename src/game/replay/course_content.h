#pragma once
// What a drive depends on in the content folder: the course scene, every template it names (and the templates
// those name), and the level files. A replay plays only on content that hashes the same; menus, sprites, sounds and
// the replay's own overlay can change without making old replays unplayable.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ds {

// The files, sorted; a template named but missing is left out (the scene loader reports it).
std::vector<std::filesystem::path> CourseContentFiles(const std::filesystem::path& contentDir);
// FNV-1a over each file's path within `contentDir` and its bytes.
uint64_t HashCourseContent(const std::filesystem::path& contentDir);

}  // namespace ds
