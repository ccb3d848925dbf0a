// First on the engine's include path: the engine is built without X. Code
// that needs X belongs to the GUI libraries (src/editor, src/gui, src/images).
#error "X header included in an engine source (vst/, plugin/, threading/, system/)"
