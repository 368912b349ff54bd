// The source of the targets that only make a precompiled header for others to
// reuse (cmake/Kova.cmake, kova_shared_pch); the programs among them do nothing.
int main() { return 0; }
