#pragma once

// Combo and spin boxes inside a scroll area take the wheel only once
// focused: scrolling a page with the pointer over one moves the page and
// never changes the value (a 倍投方式, a stop threshold, a debit wallet).
// One filter on the application serves every window; the wheel no longer
// gives such a control the focus, a click does. Installing it again does
// nothing; pages and dialogs call it before they build their controls.
void 启用滚轮需聚焦();
