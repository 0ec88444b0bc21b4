function ok = octave_module_exports (module)
  % True when the Linux Octave module MODULE passes the module check
  % (tests/module/check_elf_module.sh) for Octave: it defines exactly the
  % global symbols every Octave loads it by, mexFunction and the MEX
  % version marker Octave 10 and later require, under version node MEX,
  % and needs none of MATLAB's libraries. Prints the check otherwise.
  script = fullfile (fileparts (fileparts (mfilename ('fullpath'))), 'module', 'check_elf_module.sh');
  [status, text] = system (sprintf ('sh "%s" "%s" octave', script, module));
  ok = status == 0;
  if (! ok)
    printf ('%s', text);
  end
end
