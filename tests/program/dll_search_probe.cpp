// A library that does nothing: desktop_program_test copies it about and loads it by bare
// name to see where Windows looks for a library.
extern "C" __declspec(dllexport) int dll_search_probe() { return 1; }
