# The program test starts tamrik_backoffice itself.
add_dependencies(tests_backoffice tamrik_backoffice)
