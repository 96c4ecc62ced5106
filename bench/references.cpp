// What a cross-object reference costs, against a raw pointer measured in the same run: making
// one from an object, copying it, reading it while its target lives and after the target is
// gone, and making and freeing the object it refers to. 1,024 references a iteration, to
// 1,024 objects, as a scene's components hold them.
#include "bench/RatioReporter.h"
#include "engine/core/Object.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <vector>

namespace {

// Every benchmark loops over this count in each iteration, so the ratio of two iteration times is
// also the ratio for one reference.
constexpr int kCount = 1024;

struct Target : engine::Object {
    int value = 1;
};

// Each object has its own allocation, so growing the vector moves only the unique_ptrs and an
// address taken with get() holds until that object is freed.
struct Targets {
    std::vector<std::unique_ptr<Target>> objects;
    Targets() {
        for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<Target>());
    }
};

void MakeRef(benchmark::State& state) {
    Targets t;
    // The slots exist before timing starts. From the second iteration on, each assignment replaces
    // a reference to the same target, so that replacement is part of the measured cost.
    std::vector<engine::Ref<Target>> refs(kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) refs[i] = engine::Ref<Target>(t.objects[i].get());
        // Makes the compiler treat memory as read here, so the stores above are not dropped as
        // unused.
        benchmark::ClobberMemory();
    }
}

void MakePointer(benchmark::State& state) {
    Targets t;
    std::vector<Target*> ptrs(kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) ptrs[i] = t.objects[i].get();
        benchmark::ClobberMemory();
    }
}

void CopyRef(benchmark::State& state) {
    Targets t;
    std::vector<engine::Ref<Target>> from, to(kCount);
    for (auto& o : t.objects) from.emplace_back(o.get());
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) to[i] = from[i];
        benchmark::ClobberMemory();
    }
}

void CopyPointer(benchmark::State& state) {
    Targets t;
    std::vector<Target*> from, to(kCount);
    for (auto& o : t.objects) from.push_back(o.get());
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) to[i] = from[i];
        benchmark::ClobberMemory();
    }
}

void ReadRef(benchmark::State& state, bool destroyed) {
    Targets t;
    std::vector<engine::Ref<Target>> refs;
    for (auto& o : t.objects) refs.emplace_back(o.get());
    // Frees the targets while the references stay. The test in the loop must then fail for each
    // one, which leaves sum at 0 and keeps freed memory from being read.
    if (destroyed) t.objects.clear();
    for (auto _ : state) {
        int sum = 0;
        for (auto& r : refs)
            if (r) sum += r->value;
        benchmark::DoNotOptimize(sum);
    }
}

void ReadPointer(benchmark::State& state) {
    Targets t;
    std::vector<Target*> ptrs;
    for (auto& o : t.objects) ptrs.push_back(o.get());
    for (auto _ : state) {
        int sum = 0;
        // The null test mirrors the one in ReadRef, so the two loops differ only in the kind of
        // reference they go through.
        for (auto* p : ptrs)
            if (p) sum += p->value;
        benchmark::DoNotOptimize(sum);
    }
}

void MakeAndFreeObjects(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop, so the timing covers allocation, the growth of the unreserved
        // vector and the freeing at the end of the iteration.
        Targets t;
        benchmark::DoNotOptimize(t.objects.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Make/Ref", MakeRef);
    benchmark::RegisterBenchmark("Make/pointer", MakePointer);
    benchmark::RegisterBenchmark("Copy/Ref", CopyRef);
    benchmark::RegisterBenchmark("Copy/pointer", CopyPointer);
    benchmark::RegisterBenchmark("Read/Ref", ReadRef, false);
    benchmark::RegisterBenchmark("Read/Ref to destroyed", ReadRef, true);
    benchmark::RegisterBenchmark("Read/pointer", ReadPointer);
    benchmark::RegisterBenchmark("Objects/make and free 1024", MakeAndFreeObjects);
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;

    fmt::print("\nA reference as a ratio of a raw pointer doing the same:\n");
    // Ratios are looked up by name, so these strings must match the registered ones exactly.
    fmt::print("make: {}   copy: {}   read: {}   read when destroyed: {}\n", reporter.Ratio("Make/Ref", "Make/pointer"),
               reporter.Ratio("Copy/Ref", "Copy/pointer"), reporter.Ratio("Read/Ref", "Read/pointer"),
               reporter.Ratio("Read/Ref to destroyed", "Read/pointer"));
    return 0;
}
