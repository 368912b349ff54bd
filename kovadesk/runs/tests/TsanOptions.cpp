// The ThreadSanitizer options of the test programs whose jobs run on the
// background worker, built into the program itself: the suppressions of Qt's
// own internals (tsan.supp). An environment variable set through the test
// properties would be split apart with the test's other properties, and the
// runtime asks the program for its defaults before anything else runs.

extern "C" const char* __tsan_default_options() {
  return "suppressions=" KOVA_TSAN_SUPPRESSIONS ":second_deadlock_stack=1:history_size=4";
}
