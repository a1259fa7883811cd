// The save notice's canvas: the boot scene's builder calls BuildSaveNoticeCanvas once, and the
// canvas stays over every scene from then on.
#pragma once

namespace scenes {

// Makes the "SaveNoticeCanvas" root, kept across loads, with "saveNotice" and its
// "saveNoticeText" along the bottom edge; nothing when a notice already exists.
void BuildSaveNoticeCanvas();

}  // namespace scenes
