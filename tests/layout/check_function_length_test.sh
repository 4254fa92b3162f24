#!/usr/bin/env bash
# The function-length check must find a long function in each form the code uses, and
# pass what only looks long (tables, classes, braces in strings and comments).
# usage: check_function_length_test.sh CHECK_SCRIPT
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

body() {  # body N: N lines of statements
  local i
  for ((i = 0; i < $1; i++)); do printf '  x += %d;\n' "$i"; done
}

fresh() {
  rm -rf "$work/t"; mkdir -p "$work/t/engine" "$work/t/tests" "$work/t/main"
  cd "$work/t" || exit 2
  printf 'namespace engine {\nint Short(int x) {\n  return x;\n}\n}  // namespace engine\n' > engine/short.cpp
}

fails=0
expect() {  # expect WANT NAME: run the check on the tree as it stands
  local want=$1 name=$2 out rc
  out=$(bash "$check" "$work/t" 2>&1); rc=$?
  if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -ne 1 ]; }; then
    echo "FAIL: $name (exit $rc)"; echo "$out"; fails=$((fails + 1))
  else
    echo "ok: $name"
  fi
}

fresh; expect pass "a tree of short functions"
# 58 statements and the two brace lines: 60 in all.
fresh; { printf 'int F(int x) {\n'; body 58; printf '}\n'; } > engine/f.cpp; expect pass "a function of exactly 60 lines"
fresh; { printf 'int F(int x) {\n'; body 59; printf '}\n'; } > engine/f.cpp; expect fail "a function of 61 lines"
fresh; { printf 'namespace a {\nnamespace {\nvoid Thing::Run(const std::string& s) const {\n'; body 70; printf '}\n}  // namespace\n}\n'; } > engine/m.cpp
  expect fail "a member function inside namespaces"
fresh; { printf 'class A : public B {\n public:\n  void Step() override {\n'; body 70; printf '  }\n};\n'; } > engine/a.h
  expect fail "a method written inside its class"
fresh; { printf 'Loader::Loader(int a, int b)\n    : a_(a), b_{b}, c_{} {\n'; body 70; printf '}\n'; } > engine/l.cpp
  expect fail "a constructor with a member list"
fresh; { printf 'template <class T, class U = std::vector<T>>\nauto Pick(T t) -> U {\n'; body 70; printf '}\n'; } > engine/t.h
  expect fail "a template with a trailing return type"
fresh; { printf 'void F() {\n  auto g = [&](int y) {\n'; body 70; printf '  };\n}\n'; } > engine/g.cpp
  expect fail "a long lambda inside a function"
fresh; { printf 'const auto kRun = [](int x) {\n'; body 70; printf '  return x;\n};\n'; } > engine/k.cpp
  expect fail "a long lambda at namespace scope"
fresh; { printf 'int main(int argc, char** argv) {\n'; body 70; printf '}\n'; } > main/main.cpp
  expect fail "a long function in the game"
fresh; { printf 'const Entry kTable[] = {\n'; for ((i = 0; i < 80; i++)); do printf '  {"a%d", [](int v) { return v; }},\n' "$i"; done
  printf '};\nstruct Big {\n'; for ((i = 0; i < 80; i++)); do printf '  int f%d = 0;\n' "$i"; done; printf '};\n'
  printf 'enum class E : int {\n'; for ((i = 0; i < 80; i++)); do printf '  k%d,\n' "$i"; done; printf '};\n'; } > engine/table.cpp
  expect pass "a long table, a long struct and a long enum"
fresh; { printf 'int F(int x) {\n  const char* s = "}}}}";\n  // }\n  /* } */\n  char c = %s;\n' "'}'"; body 40; printf '  return x;\n}\n'
  printf 'int G(int x) {\n'; body 30; printf '  return x;\n}\n'; } > engine/s.cpp
  expect pass "braces in strings, characters and comments"
fresh; { printf '#define BLOCK(x) \\\n  { \\\n  }\nint F(int x) {\n'; body 40; printf '  return x;\n}\n'; } > engine/p.cpp
  expect pass "braces in a macro"
fresh; { printf 'TEST(Long, Test) {\n'; body 90; printf '}\n'; } > tests/long_test.cpp
  expect pass "a long test"

if [ "$fails" -ne 0 ]; then echo "$fails case(s) failed"; exit 1; fi
