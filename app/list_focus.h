#pragma once

#include "app/window_design.h"

class QAbstractItemView;

namespace tarvolin {

// The selected rows of the lists. In the list with the keyboard focus they
// are white on a blue dark enough to read (a contrast of 5.4:1, above the
// 4.5:1 asked of text); in a list without it they are pale, in the lists'
// own dark red, so the eye finds the focus at once.
inline constexpr Rgb FocusedSelection{31, 111, 168};
inline constexpr Rgb FocusedSelectionText{255, 255, 255};
inline constexpr Rgb UnfocusedSelection{205, 224, 240};
inline constexpr Rgb UnfocusedSelectionText = DarkRed;

// Makes List show whether it has the keyboard focus: its selection colours
// follow the focus, and while it has it a ring in the focused selection's
// blue runs just inside its frame, and a current row that is not selected is
// outlined in the same blue.
//
// It also makes the first move of the keyboard start at the first row: a
// list given the focus has its first row current but not selected, so Down
// would select the second; there Down, Up and Home select the first row
// itself, and End, Page Up and Page Down move from it, even when the rows
// came after the focus did. A screen reader is told of the row as the focus
// moving to it.
void MarkFocusOf(QAbstractItemView& list);

}  // namespace tarvolin
