*> free format, lower case, edited pictures
01 pay-slip.
   05 emp-no      pic 9(6).   *> employee
   05 gross       pic 9(6).99.
   05 tax         pic +99999.99.
   05 net         pic zz,zz9.99-.
   05 bonus       pic -(8)9.99.
   05 paid-on     pic 99/99/99.
   05 cheque      pic $$,$$9.99CR.
   05 code-x      pic xxbxx.
