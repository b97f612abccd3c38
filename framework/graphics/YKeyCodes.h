#pragma once

#include <cstdint>

// Key codes of YSystemEvent::keyCode (Windows virtual keys): the one list
// every control, widget and editor reacts to.
namespace YKeys
{
constexpr uint32_t Backspace = 0x08;
constexpr uint32_t Tab = 0x09;
constexpr uint32_t Enter = 0x0D;
constexpr uint32_t Shift = 0x10;
constexpr uint32_t Control = 0x11;
constexpr uint32_t Alt = 0x12;
constexpr uint32_t Escape = 0x1B;
constexpr uint32_t Space = 0x20;
constexpr uint32_t PageUp = 0x21;
constexpr uint32_t PageDown = 0x22;
constexpr uint32_t End = 0x23;
constexpr uint32_t Home = 0x24;
constexpr uint32_t Left = 0x25;
constexpr uint32_t Up = 0x26;
constexpr uint32_t Right = 0x27;
constexpr uint32_t Down = 0x28;
constexpr uint32_t Print = 0x2A;
constexpr uint32_t Insert = 0x2D;
constexpr uint32_t Delete = 0x2E;
constexpr uint32_t Help = 0x2F;
constexpr uint32_t A = 0x41;
constexpr uint32_t C = 0x43;
constexpr uint32_t V = 0x56;
constexpr uint32_t F1 = 0x70;
} // namespace YKeys
