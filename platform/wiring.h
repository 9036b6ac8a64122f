#pragma once
// What a component offers and needs, declared once beside its class: the operations that scenes
// bind to controls (name, member, argument kind) and the references that its scene must fill.
// One dispatch runs operations from these declarations, and a scene's wiring is checked against
// them when the scene is built.
#include <charconv>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/object.h"

namespace gb {

class Engine;

// The one argument an operation may take.
enum class ArgumentKind { None, MissionNumber, Text };
// "none", "mission number", "text": as help and the inspector show it.
std::string_view argument_kind_name(ArgumentKind kind);
// A mission number as scripts and scenes write it: decimal digits of a 32-bit integer.
std::optional<int> parse_mission_number(std::string_view text);

struct OperationDecl {
  std::string_view name;  // as scenes and scripts name it
  ArgumentKind argument;
  // Calls the member; the argument has been checked against its kind.
  void (*run)(Component& self, std::string_view argument);
};

struct ReferenceDecl {
  std::string_view name;  // the field as the scene fills it
  bool (*filled)(const Component& self);
};

struct Wiring {
  std::span<const OperationDecl> operations;
  std::span<const ReferenceDecl> references;

  const OperationDecl* find(std::string_view name) const;
};

// The declaration of a component that declares nothing.
const Wiring& no_wiring();

namespace wiring_detail {

template <class M>
struct Member;
template <class R, class T>
struct Member<R (T::*)()> {
  using Class = T;
  static constexpr ArgumentKind kind = ArgumentKind::None;
};
template <class R, class T>
struct Member<R (T::*)(int)> {
  using Class = T;
  static constexpr ArgumentKind kind = ArgumentKind::MissionNumber;
};
template <class R, class T, class A>
requires std::is_constructible_v<A, std::string_view> || std::is_convertible_v<std::string_view, A>
struct Member<R (T::*)(A)> {
  using Class = T;
  static constexpr ArgumentKind kind = ArgumentKind::Text;
};

template <auto Fn>
void run(Component& self, std::string_view argument) {
  using M = Member<decltype(Fn)>;
  auto& target = static_cast<typename M::Class&>(self);
  if constexpr (M::kind == ArgumentKind::None) {
    (target.*Fn)();
  } else if constexpr (M::kind == ArgumentKind::MissionNumber) {
    (target.*Fn)(parse_mission_number(argument).value_or(0));
  } else {
    (target.*Fn)(std::string(argument));
  }
}

template <class F>
bool filled_value(const F& field) {
  return static_cast<bool>(field);
}
template <class F>
bool filled_value(const std::vector<F>& list) {
  if (list.empty()) return false;
  for (const F& entry : list)
    if (!filled_value(entry)) return false;
  return true;
}

template <class M>
struct Field;
template <class F, class T>
struct Field<F T::*> {
  using Class = T;
};

template <auto Ptr>
bool filled(const Component& self) {
  using T = typename Field<decltype(Ptr)>::Class;
  return filled_value(static_cast<const T&>(self).*Ptr);
}

}  // namespace wiring_detail

// An operation named `name` that calls `Fn`, a member taking nothing, a mission number (int)
// or a text; the kind follows from the member.
template <auto Fn>
constexpr OperationDecl operation(std::string_view name) {
  return {name, wiring_detail::Member<decltype(Fn)>::kind, &wiring_detail::run<Fn>};
}

// A reference that the scene must fill: a handle that is set, or a list whose entries all are.
template <auto Ptr>
constexpr ReferenceDecl reference(std::string_view name) {
  return {name, &wiring_detail::filled<Ptr>};
}

// What running an operation by name came to.
enum class RunResult { Ran, NotDeclared, BadArgument };
// Runs a declared operation of `self`; a bad argument writes an error line and runs nothing.
RunResult run_operation(Component& self, std::string_view operation, std::string_view argument);

// Why `operation` with `argument` cannot be bound to `target`; empty when it can.
std::string binding_fault(const Component* target, std::string_view operation,
                          std::string_view argument);

// The wiring faults of every live object, one text each ("Canvas/pause: ...").
std::vector<std::string> wiring_faults(const Engine& engine);

// A scene that was built with faulty wiring.
class WiringError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws WiringError naming `scene` and every fault, when there are any.
void check_wiring(const Engine& engine, std::string_view scene);

}  // namespace gb
