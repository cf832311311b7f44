#pragma once
// Scene generators that turn the level files into the course scene's content:
//   "Course"  {"levels": "levels", "manager": {GameManager fields}} → the "Course" object: GameManager with its
//             start-point and level-object lists filled from the level files; and beside it the roots "ChapterOne",
//             "ChapterTwo", "ChapterThree" holding each chapter's level objects "Level<index>".
//   "StartInstructionPages" {"levels": "levels", "chapter": 1, "template": "guidance/start_page"} → one start page
//             per level of the chapter, in level order, from the template with params level, number, title, text.
namespace ds {

void RegisterCourseGenerators();

}  // namespace ds
