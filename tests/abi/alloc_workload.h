// The workload of the allocation-routing test: one entry per piece of the
// library that allocates (or might). Each family adds its entries to the
// list in alloc_workload.cpp.
#ifndef QELTEST_ALLOC_WORKLOAD_H
#define QELTEST_ALLOC_WORKLOAD_H

namespace qelabi {

struct AllocWorkload {
    const char *name;
    // Runs with the counting hooks installed and the library in its start
    // state. It must not use the standard library's allocating parts
    // (std::string, containers, iostreams) and must not call u_cleanup: the
    // test runs u_cleanup after each entry and then expects every block
    // from the hooks to be freed.
    void (*run)();
    // True when the entry must allocate through the hooks at least once.
    bool allocates;
};

extern const AllocWorkload kAllocWorkloads[];
extern const int kAllocWorkloadCount;

}  // namespace qelabi

#endif
