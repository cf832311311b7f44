#pragma once
// The "Examiner" scene generator: {"generate": "Examiner", "args": {"marking": "examiner/marking.json",
// "examiner": {fields}}} makes the course's Examiner object with its marking table checked at load.
namespace ds {

void RegisterExaminerGenerators();

}  // namespace ds
