// The whole source of a test program whose test files all run in one thread,
// in a build that keeps only the files that start threads (the
// QEL_TESTS_THREADS_ONLY option): the program links and lists no tests.
