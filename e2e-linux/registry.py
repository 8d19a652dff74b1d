"""The suite's cases, in the order they are registered with @case."""
CASES = []


def case(function):
    CASES.append(function)
    return function
