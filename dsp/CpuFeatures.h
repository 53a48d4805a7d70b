#pragma once

/** Where GCC builds a loop in several instruction-set versions, one of which is picked at load time
    (x86-64; not under ThreadSanitizer, whose runtime cannot follow code built for other targets). */
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
    #define CORVANE_CPU_DISPATCH 1
#else
    #define CORVANE_CPU_DISPATCH 0
#endif

/** The wide instruction sets of the running processor that the multi-version loops are built for. */
struct CpuFeatures
{
#if CORVANE_CPU_DISPATCH
    /** AVX-512 with the double-word and vector-length extensions (every AVX-512 processor with VL). */
    static bool hasAvx512() noexcept
    {
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl");
    }

    static bool hasAvx() noexcept { return __builtin_cpu_supports ("avx"); }

    /** FMA and AVX2: the condition on which the C library picks its FMA build of sinf. */
    static bool hasFmaAndAvx2() noexcept { return __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2"); }
#endif
};
