// Anchors the test code's precompiled header; it holds no code of its own.
