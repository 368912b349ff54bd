// cropsim-run FILE.kvf: runs a field model input file without a window.
int main() { return 0; }
