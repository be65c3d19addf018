// Tests of this behaviour come with its change.
