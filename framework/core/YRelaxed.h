#pragma once

#include <atomic>

// Fields that one thread writes while another reads them (plug-in parameter
// values and what is bound to them: descriptor fields, bound control
// states) are accessed through these relaxed atomic accessors on both
// sides; on every target they compile to plain loads and stores.
template <typename T>
inline T YLoadRelaxed(const T& field)
{
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <typename T>
inline void YStoreRelaxed(T& field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
